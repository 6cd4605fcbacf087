/*
 * Tests the helpers that call named members of a dispatch object, run against a scripted object
 * that records each call with its flags and its arguments as received. Each test scripts answers
 * or failures per member name, calls through invoke or a typed getter, then checks the returned
 * Result, the error's code and text, and the recorded calls. SetUp initialises the thread for
 * single-threaded COM and clears the pending error information, so a record left by one test
 * cannot change another test's messages.
 */
#include "tallyr/member_calls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/fake_com.h"

namespace tallyra {
namespace {

using fake::FakeObject;
using fake::text;
using platform::Variant;

class MemberCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::com_initialize_sta();
    platform::set_error_info(std::nullopt);
  }
  // gtest builds a new fixture for each test, so this object's recorded calls start empty in every
  // test.
  FakeObject object_;
};

TEST_F(MemberCallsTest, ArgumentsTravelReversedAndArriveInOrder) {
  std::vector<std::string> received;
  // The handler gets the arguments in call order, which is what received is compared against
  // below.
  object_.on("Login", [&](std::uint16_t, const std::vector<Variant>& args) {
    for (const Variant& arg : args) received.push_back(platform::utf16_to_utf8(arg.s));
    return FakeObject::ok(Variant::i4(1));
  });
  const std::vector<Variant> args = {text("ADMIN"), text("secret"), text("C:\\Default.DCF"),
                                     text("ACC-0001.FDB")};
  // invoke takes the arguments in call order, but the recorded call holds them reversed, with the
  // last argument first, as dispatch calls lay them out.
  Result<Variant> result = invoke(object_, "Login", 3, args);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->i, 1);

  const fake::Call& call = object_.calls().back();
  EXPECT_EQ(call.flags, 3);
  ASSERT_EQ(call.reversed_args.size(), 4u);
  EXPECT_EQ(call.reversed_args[0].s, u"ACC-0001.FDB");
  EXPECT_EQ(call.reversed_args[3].s, u"ADMIN");
  EXPECT_EQ(received,
            (std::vector<std::string>{"ADMIN", "secret", "C:\\Default.DCF", "ACC-0001.FDB"}));
  EXPECT_EQ(args[0].s, u"ADMIN");  // the caller's arguments are left as they were
}

TEST_F(MemberCallsTest, CallFlagsOfTheHelpers) {
  object_.answer("Name", text("Main"));
  object_.answer("Count", Variant::i4(3));
  object_.answer("Eof", Variant::boolean(false));
  object_.answer("Post", Variant{});
  object_.answer("Value", Variant{});
  ASSERT_TRUE(get_string(object_, "Name").ok());
  ASSERT_TRUE(get_i32(object_, "Count").ok());
  ASSERT_TRUE(get_bool(object_, "Eof").ok());
  ASSERT_TRUE(call_method(object_, "Post").ok());
  ASSERT_TRUE(put_property(object_, "Value", text("RM 10")).ok());

  // The four getters and call_method are recorded with flags 3 and no arguments; put_property
  // alone uses flags 4 and carries its value as the one argument.
  const std::vector<fake::Call>& calls = object_.calls();
  ASSERT_EQ(calls.size(), 5u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(calls[i].flags, 3) << calls[i].member;
    EXPECT_TRUE(calls[i].reversed_args.empty()) << calls[i].member;
  }
  EXPECT_EQ(calls[4].flags, 4);
  ASSERT_EQ(calls[4].reversed_args.size(), 1u);
  EXPECT_EQ(calls[4].reversed_args[0].s, u"RM 10");
}

TEST_F(MemberCallsTest, AnUnknownMemberFailsAtTheLookup) {
  // The name lookup fails before any call is made, so the error carries the lookup's code and the
  // system text for it, and no call is recorded.
  Result<Variant> result = invoke(object_, "NoSuchMember", 3);
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error().is_com());
  EXPECT_EQ(result.error().hresult(), platform::kDispEUnknownName);
  EXPECT_EQ(result.error().text(),
            platform::utf16_to_utf8(platform::system_message(platform::kDispEUnknownName)));
  EXPECT_TRUE(object_.calls().empty());
}

TEST_F(MemberCallsTest, AnArgumentThatCannotBeCopiedFailsTheCall) {
  object_.answer("Login", Variant{});
  Variant odd;
  // A type tag that the argument copy does not accept, so the copy fails with the bad-type code
  // before the member is called.
  odd.vt = 15;
  Result<Variant> result = invoke(object_, "Login", 3, {text("ADMIN"), odd});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().hresult(), platform::kDispEBadVarType);
  EXPECT_EQ(object_.count("Login"), 0);  // never called with an empty value in its place
}

TEST_F(MemberCallsTest, ExceptionRecordOverridesTextAndCode) {
  const auto info = [](std::u16string text) {
    platform::ErrorInfo error;
    error.description = std::move(text);
    return std::optional<platform::ErrorInfo>(std::move(error));
  };
  const std::string system_text =
      platform::utf16_to_utf8(platform::system_message(platform::kDispEException));
  // Each case gives an exception record's description and scode, optional error-object info, and
  // the expected message and code. A non-blank description, trimmed, wins. Otherwise the error
  // object's text is used, and failing that the system text for the exception code. A non-zero
  // scode replaces the code but not that system text: 0x800706BE with an empty description still
  // reads the exception's system text.
  const struct {
    std::u16string description;
    std::int32_t scode;
    std::optional<platform::ErrorInfo> error_info;
    std::string message;
    std::uint32_t code;
  } cases[] = {
      {u"Customer code 300-A001 already exists.", 0, std::nullopt,
       "Customer code 300-A001 already exists.", 0x80020009},
      {u"  Padded text\r\n", 0, std::nullopt, "Padded text", 0x80020009},
      // A description of blanks only keeps the error object's text, else the system's.
      {u" \t\r\n", 0, info(u"From the error object."), "From the error object.", 0x80020009},
      {u"", 0, std::nullopt, system_text, 0x80020009},
      // A non-blank description also wins over the error object.
      {u"Wins", 0, info(u"Loses"), "Wins", 0x80020009},
      {u"Document is locked.", static_cast<std::int32_t>(0x80004005), std::nullopt,
       "Document is locked.", 0x80004005},
      {u"", static_cast<std::int32_t>(0x800706BE), std::nullopt, system_text, 0x800706BE},
  };
  for (const auto& c : cases) {
    // A fresh object for each case, so that one case's failure script does not carry into the
    // next.
    FakeObject object;
    object.answer("Save", Variant{});
    fake::Failure failure;
    failure.hr = platform::kDispEException;
    failure.excep.description = c.description;
    failure.excep.scode = c.scode;
    failure.error_info = c.error_info;
    object.fail("Save", failure);
    Result<Variant> result = invoke(object, "Save", 3);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().is_com());
    EXPECT_EQ(result.error().text(), c.message);
    EXPECT_EQ(result.error().hresult(), c.code);
    EXPECT_FALSE(platform::take_error_info().has_value());  // taken with the failure
  }
}

TEST_F(MemberCallsTest, GetStringOfNothingIsEmpty) {
  object_.answer("Empty", Variant{});
  object_.answer("Null", Variant::null());
  object_.answer("Text", text("Kuala Lumpur"));
  object_.answer("Lone", Variant::bstr(std::u16string(u"a") + char16_t{0xD800}));
  object_.answer("Number", Variant::i4(-42));
  // get_string turns an empty or null value into an empty string and a number into its decimal
  // text. A lone surrogate unit is replaced rather than copied.
  EXPECT_EQ(*get_string(object_, "Empty"), "");
  EXPECT_EQ(*get_string(object_, "Null"), "");
  EXPECT_EQ(*get_string(object_, "Text"), "Kuala Lumpur");
  EXPECT_EQ(*get_string(object_, "Lone"), "a\xEF\xBF\xBD");
  EXPECT_EQ(*get_string(object_, "Number"), "-42");
}

TEST_F(MemberCallsTest, FailedConversionsAreComErrorsOfTheirCode) {
  Variant array;
  // A byte array has no text, number or flag form, so each typed getter fails with a COM type
  // mismatch and does not fall back to a default.
  array.vt = platform::kVtArray | platform::kVtUi1;
  object_.answer("Blob", array);
  const auto expect_mismatch = [](const ToolError& error) {
    EXPECT_TRUE(error.is_com());
    EXPECT_EQ(error.hresult(), platform::kDispETypeMismatch);
  };
  Result<std::string> text_value = get_string(object_, "Blob");
  ASSERT_FALSE(text_value.ok());
  expect_mismatch(text_value.error());
  Result<std::int32_t> number = get_i32(object_, "Blob");
  ASSERT_FALSE(number.ok());
  expect_mismatch(number.error());
  Result<bool> flag = get_bool(object_, "Blob");
  ASSERT_FALSE(flag.ok());
  expect_mismatch(flag.error());
}

TEST_F(MemberCallsTest, NumbersAndFlags) {
  object_.answer("DataType", Variant::i4(8));
  object_.answer("One", Variant::i4(1));
  object_.answer("True", Variant::boolean(true));
  object_.answer("Zero", Variant::i4(0));
  EXPECT_EQ(*get_i32(object_, "DataType"), 8);
  EXPECT_TRUE(*get_bool(object_, "One"));  // any non-zero value is true
  EXPECT_TRUE(*get_bool(object_, "True"));
  EXPECT_FALSE(*get_bool(object_, "Zero"));
}

TEST_F(MemberCallsTest, ObjectShapes) {
  auto child = std::make_shared<FakeObject>();
  Variant unknown;
  unknown.vt = platform::kVtUnknown;
  unknown.object = child;
  object_.answer("Child", Variant::dispatch(child));
  object_.answer("Empty", Variant{});
  object_.answer("Null", Variant::null());
  object_.answer("NullDispatch", Variant::dispatch(nullptr));
  object_.answer("Number", Variant::i4(5));
  object_.answer("Text", text("MainDataSet"));
  object_.answer("Unknown", unknown);

  EXPECT_EQ(*get_object_opt(object_, "Child"), child);
  EXPECT_EQ(*get_object(object_, "Child"), child);
  // An empty value, a null and a null dispatch pointer all mean no object: get_object_opt succeeds
  // with nullptr, while get_object fails with a COM error of code 0 that names the member.
  for (const char* name : {"Empty", "Null", "NullDispatch"}) {
    Result<platform::ComRef> nothing = get_object_opt(object_, name);
    ASSERT_TRUE(nothing.ok()) << name;
    EXPECT_EQ(*nothing, nullptr) << name;
    Result<platform::ComRef> missing = get_object(object_, name);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().text(), std::string(name) + " returned nothing");
    EXPECT_EQ(missing.error().hresult(), 0u);
    EXPECT_TRUE(missing.error().is_com());
  }
  // Any other shape fails even the optional getter, again with code 0. That includes an
  // unknown-interface value that does hold an object.
  for (const char* name : {"Number", "Text", "Unknown"}) {
    Result<platform::ComRef> wrong = get_object_opt(object_, name);
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.error().text(), std::string(name) + " did not return an object");
    EXPECT_EQ(wrong.error().hresult(), 0u);
  }
}

TEST_F(MemberCallsTest, ObjectMembersTakeArguments) {
  auto item = std::make_shared<FakeObject>();
  object_.on("Items", [&](std::uint16_t, const std::vector<Variant>& args) {
    // The handler answers with the item only for the argument 2, so the match below proves
    // get_object forwarded its extra argument with its I4 type.
    return FakeObject::ok(args.at(0).i == 2 ? Variant::dispatch(item) : Variant{});
  });
  EXPECT_EQ(*get_object(object_, "Items", {Variant::i4(2)}), item);
  EXPECT_EQ(object_.calls().back().reversed_args.at(0).vt, platform::kVtI4);
}

TEST_F(MemberCallsTest, CallsFromAnotherThreadAreRefused) {
  object_.answer("Version", text("9.1"));
  // The result starts as an error so that a thread that never ran cannot pass. The object belongs
  // to the thread that initialised COM in SetUp, so the call made from the other thread fails with
  // the wrong-thread code.
  Result<std::string> result = ToolError::internal("not run");
  std::thread other([&] { result = get_string(object_, "Version"); });
  other.join();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().hresult(), platform::kRpcEWrongThread);
}

}  // namespace
}  // namespace tallyra
