// The -32602 answers: how an argument-reading error is told apart from the other invalid-params
// answers, which stay JSON-RPC errors.
#include "mcp/rpc_errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyra::mcp {
namespace {

TEST(RpcErrorsTest, DeserializeErrorPutsTheReaderMessageAfterThePrefix) {
  // The reader's message follows the fixed prefix and one space, and no data member is set.
  const RpcError error = deserialize_params_error("missing field `sql`");
  EXPECT_EQ(error.code, -32602);
  EXPECT_EQ(error.message, "failed to deserialize parameters: missing field `sql`");
  EXPECT_FALSE(error.data.has_value());
}

TEST(RpcErrorsTest, OnlyInvalidParamsWithThePrefixCountAsDeserializeErrors) {
  struct Case {
    RpcError error;
    bool deserialize;
  };
  // Both the invalid-params code and the exact prefix must match. The bare prefix with no reader
  // message still counts. The internal-error code does not count, and neither does a prefix
  // missing the plural s.
  const std::vector<Case> cases = {
      {deserialize_params_error("invalid type: null, expected a string"), true},
      {invalid_params("failed to deserialize parameters:"), true},
      {invalid_params("tool not found"), false},
      {invalid_params("invalid tools/call params: arguments"), false},
      {RpcError{kInternalError, "failed to deserialize parameters: x", std::nullopt}, false},
      {invalid_params("failed to deserialize parameter: x"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_deserialize_params_error(c.error), c.deserialize)
        << c.error.code << " " << c.error.message;
  }
}

}  // namespace
}  // namespace tallyra::mcp
