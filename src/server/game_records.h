#pragma once
// The record codec as the server uses it.
#include "server/record_check.h"

namespace bg::server {

const RecordCheck& GameRecords();

}  // namespace bg::server
