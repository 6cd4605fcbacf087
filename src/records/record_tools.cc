/*
 * Gathers the seven record tools from read_tools and write_tools, reading ones first, into the one
 * list the server registers.
 */
#include "records/record_tools.h"

#include "records/read_tools.h"
#include "records/write_tools.h"

namespace tallyra {

ToolList record_tools() {
  return {list_record_types_tool(), describe_record_type_tool(), get_record_tool(),
          create_record_tool(),     update_record_tool(),        cancel_document_tool(),
          delete_record_tool()};
}

}  // namespace tallyra
