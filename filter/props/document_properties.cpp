#include "filter/props/document_properties.h"

namespace xl {

void HandleOLEDocumentProperties(BlockFile*, XlProc*) {}

}  // namespace xl
