#include "export/ResampledExport.h"

void WriteResampledTable(const StringGrid&, const std::string&, const ResampleSettings&) {}
