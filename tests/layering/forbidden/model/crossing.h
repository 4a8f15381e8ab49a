// A model header that reaches across the layers: the include check refuses
// every include here but the first two.
#include <cssfilter.h>
#include <import/import_context.h>

#include <vector>

#include "../export/output_sink.h"
#include "export/export_context.h"
#include "inspect/sheet_dump.h"
#include "platform/win32.h"
#include "vocab/keywords.h"
