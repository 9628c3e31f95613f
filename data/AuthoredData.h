// The authored tables of the data folder (*.json), carried inside the
// program. Each is a JSON array of records in the form JsonCodec reads; read
// one with readJsonList.
#pragma once

#include <string_view>

namespace fw {

// The text of the table file `name` ("rings.json"); empty when there is none.
std::string_view authoredData(std::string_view name);

}  // namespace fw
