// A loaded module's import address table (Windows only): every slot of a
// function imported by name, and a write into a slot (the table's pages are
// read-only once the module is bound). The tests and dll_bench point a DLL's
// allocator imports at wrappers of their own through it.
#pragma once

#include "platform/win32.h"

namespace cssfilter::test {

// Calls use(library, function, slot) for every import of `module` by name.
template <typename Use>
void forEachImportByName(HMODULE module, Use use) {
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return;
    for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         library->Name != 0; ++library) {
        const char* libraryName = reinterpret_cast<const char*>(base + library->Name);
        const DWORD namesAt =
            library->OriginalFirstThunk != 0 ? library->OriginalFirstThunk : library->FirstThunk;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + namesAt);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            use(libraryName, reinterpret_cast<const char*>(byName->Name), slots->u1.Function);
        }
    }
}

// Writes `value` into an import slot; false (the slot unchanged) when its
// page cannot be made writable.
inline bool writeImportSlot(ULONG_PTR& slot, ULONG_PTR value) {
    DWORD protection = 0;
    if (!VirtualProtect(&slot, sizeof slot, PAGE_READWRITE, &protection)) return false;
    slot = value;
    VirtualProtect(&slot, sizeof slot, protection, &protection);
    return true;
}

}  // namespace cssfilter::test
