// A model header that reaches across the layers: the include check refuses
// every include here but the first two.
#include <vector>
#include "vocab/keywords.h"
#include "export/export_context.h"
#include "../export/output_sink.h"
#include "platform/win32.h"
#include "inspect/sheet_dump.h"
#include <import/import_context.h>
#include <cssfilter.h>
