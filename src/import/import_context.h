// ImportContext: the state of one VN_Ex_Import call.
#pragma once

#include "platform/win32.h"

namespace cssfilter {

class ImportContext {
public:
    // The six arguments are stored unchanged; only inputText and stylesOut
    // are ever read.
    ImportContext(UINT_PTR argument1, UINT_PTR argument2, LPCVOID inputText, HGLOBAL* stylesOut,
                  UINT_PTR argument5, UINT_PTR argument6);
    ~ImportContext() = default;
    ImportContext(const ImportContext&) = delete;
    ImportContext& operator=(const ImportContext&) = delete;

    // The arguments as the caller passed them.
    struct Arguments {
        UINT_PTR argument1;
        UINT_PTR argument2;
        LPCVOID inputText;
        HGLOBAL* stylesOut;
        UINT_PTR argument5;
        UINT_PTR argument6;
    };
    const Arguments& arguments() const { return arguments_; }

    // The whole import. Raises 9 when the result cell is not readable and
    // writable, and sets the cell to 0 otherwise.
    void run();

private:
    Arguments arguments_;
};

}  // namespace cssfilter
