// Outgoing bytes: own text with shared texts placed between its bytes, by reference when long.
#include "mcp/outgoing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tallyra::mcp {
namespace {

std::shared_ptr<const std::string> shared(std::size_t size, char fill) {
  return std::make_shared<const std::string>(size, fill);
}

TEST(OutgoingTest, LongSharedTextsStayInPlaceShortOnesAreCopied) {
  // Exactly kShareFrom bytes is long enough to be kept by reference; the text one byte shorter
  // appended below is copied instead.
  const auto long_text = shared(Outgoing::kShareFrom, 'L');
  Outgoing out;
  out.append("head:");
  out.append_shared(long_text);
  out.push_back('}');
  out.append_shared(shared(Outgoing::kShareFrom - 1, 's'));
  // A null text adds nothing: the size below counts only the 5-byte head, kShareFrom, the '}',
  // kShareFrom - 1 and the newline, which gives 5 + 2 * kShareFrom + 1.
  out.append_shared(nullptr);
  out.push_back('\n');

  // The copied short text merges with the own bytes on either side of it, so only the head, the
  // long text and one tail part remain.
  const std::vector<std::string_view> parts = out.parts();
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0], "head:");
  EXPECT_EQ(parts[1].data(), long_text->data());  // written from where it lies
  EXPECT_EQ(parts[2], "}" + std::string(Outgoing::kShareFrom - 1, 's') + "\n");
  EXPECT_EQ(out.size(), 5 + 2 * Outgoing::kShareFrom + 1);
  EXPECT_EQ(out.flat(), "head:" + *long_text + std::string(parts[2]));
}

TEST(OutgoingTest, AppendingAnotherKeepsItsSharedTextsAtTheirPlaces) {
  const auto first = shared(4000, 'a');
  const auto second = shared(5000, 'b');
  Outgoing one;
  one.append("1[");
  one.append_shared(first);
  one.append("]\n");
  Outgoing two;
  two.append_shared(second);
  two.append("2\n");

  Outgoing all;
  all.append("0\n");
  all.append(one);
  all.append(two);
  // The shared texts of both appended values come out in their places among the copied bytes, so
  // flattening matches plain concatenation.
  EXPECT_EQ(all.flat(), "0\n1[" + *first + "]\n" + *second + "2\n");
  EXPECT_EQ(all.size(), all.flat().size());

  // Clearing drops the shared texts as well as the own bytes, so no parts remain.
  all.clear();
  EXPECT_TRUE(all.empty());
  EXPECT_EQ(all.size(), 0u);
  EXPECT_TRUE(all.parts().empty());
}

}  // namespace
}  // namespace tallyra::mcp
