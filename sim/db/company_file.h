// Creating a company file: schema, rows and indexes are built in a temporary file beside the
// target, which takes the target's name only when complete. Readers never see half a company.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include "common/result.h"
#include "sim/db/sql_writer.h"

namespace tallyra::sim {

// Fills a company that has its tables but no rows and no secondary indexes yet. Sets `last_key`
// to the largest key it used, so that the key sequence can continue after it. Returns its own
// error, if any; the writer's is reported by its commit.
using CompanyFiller = std::function<Status(SqlWriter& writer, std::int64_t& last_key)>;

enum class Existing {
  kKeep,    // an existing file is left alone and counts as success
  kRefuse,  // an existing file is an error
};

// Creates `file` (and its folder) with the full schema filled by `fill`. When another process
// creates the same file meanwhile, its file wins and ours is dropped.
Status create_company_file(const std::filesystem::path& file, Existing existing,
                           const CompanyFiller& fill);

}  // namespace tallyra::sim
