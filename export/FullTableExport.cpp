#include "export/FullTableExport.h"

void WriteFullTable(const StringGrid&, const std::string&) {}
