// Form bodies as the game's HTTP client writes them, and bodies no client should send.
#include "server/form.h"

#include <gtest/gtest.h>

namespace bg::server {
namespace {

// Feeds ParseForm both body types it supports, URL-encoded and multipart, and checks the fields or
// the status it returns. Well-formed bodies keep their fields in order and their values byte for
// byte. A body with a fault anywhere yields a status other than Ok, with an unsupported content
// type told apart from a malformed body.
constexpr char kUrlEncoded[] = "application/x-www-form-urlencoded";

TEST(FormTest, UrlEncodedFieldsAreDecodedInOrder) {
  // The type is matched without regard to case and may carry parameters. The empty piece between
  // the two ampersands is skipped, which leaves six fields.
  const ParsedForm parsed = ParseForm(
      "Application/X-WWW-Form-Urlencoded; charset=utf-8",
      "action=GetFriendsProgress&gamebundle=com.x&friendsids%5B%5D=1&friendsids%5B%5D=2&&note=a+b%26c%00&empty=");
  ASSERT_EQ(parsed.status, FormStatus::Ok) << parsed.error;
  const Form& form = parsed.form;
  ASSERT_EQ(form.fields.size(), 6u);
  EXPECT_EQ(form.Single("action")->value, "GetFriendsProgress");
  const auto ids = form.All("friendsids[]");
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0]->value, "1");
  EXPECT_EQ(ids[1]->value, "2");
  EXPECT_EQ(form.Single("friendsids[]"), nullptr);  // sent twice
  // The length is given because the value ends in a NUL: the plus becomes a space, %26 an
  // ampersand and %00 the sixth byte.
  EXPECT_EQ(form.Single("note")->value, std::string("a b&c\0", 6));
  EXPECT_EQ(form.Single("empty")->value, "");
  EXPECT_FALSE(form.Has("missing"));
}

TEST(FormTest, MultipartFilePartKeepsItsBytes) {
  // The content holds a line break and two dashes, just as a delimiter begins, yet must not end
  // the part. The explicit 26 keeps the NULs in the string.
  const std::string bytes("\0\x01\r\n--not-the-boundary\r\n\xff\0", 26);  // NULs at both ends
  // Text before the first delimiter and after the closing one is ignored, and header names match
  // in any case.
  const std::string body =
      "preamble to skip\r\n"
      "--XyZ\r\n"
      "Content-Disposition: form-data; name=\"action\"\r\n\r\n"
      "PushSave\r\n"
      "--XyZ\r\n"
      "content-disposition: form-data; name=\"save\"; filename=\"save.dat\"\r\n"
      "Content-Type: application/octet-stream\r\n\r\n" +
      bytes +
      "\r\n--XyZ--\r\n"
      "epilogue";
  const ParsedForm parsed = ParseForm("multipart/form-data; boundary=\"XyZ\"", body);
  ASSERT_EQ(parsed.status, FormStatus::Ok) << parsed.error;
  ASSERT_EQ(parsed.form.fields.size(), 2u);
  EXPECT_FALSE(parsed.form.fields[0].isFile);
  EXPECT_EQ(parsed.form.Single("action")->value, "PushSave");
  const FormField* save = parsed.form.Single("save");
  ASSERT_TRUE(save);
  EXPECT_TRUE(save->isFile);
  EXPECT_EQ(save->fileName, "save.dat");
  EXPECT_EQ(save->value, bytes);
}

TEST(FormTest, MalformedBodiesAreRefusedWhole) {
  // A complete part on its own, so the rows that use it fail for their boundary or the missing
  // closing delimiter and not for the part.
  const std::string part = "--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n";
  struct Case {
    const char* what;
    std::string contentType, body;
    FormStatus status;
  };
  // The lengths sit just past what is accepted: a name of 65 characters and a boundary of 71,
  // where the multipart standard allows 70.
  const Case cases[] = {
      {"json", "application/json", "{}", FormStatus::UnsupportedType},
      {"no content type", "", "action=GetSave", FormStatus::UnsupportedType},
      {"escape cut short", kUrlEncoded, "action=GetSave%4", FormStatus::Malformed},
      {"escape not hex", kUrlEncoded, "action=%GG", FormStatus::Malformed},
      {"field without name", kUrlEncoded, "=1", FormStatus::Malformed},
      {"name too long", kUrlEncoded, std::string(65, 'n') + "=1", FormStatus::Malformed},
      {"multipart without boundary", "multipart/form-data", part + "--B--", FormStatus::Malformed},
      {"boundary too long", "multipart/form-data; boundary=" + std::string(71, 'B'), part, FormStatus::Malformed},
      {"no closing delimiter", "multipart/form-data; boundary=B", part, FormStatus::Malformed},
      {"part without disposition", "multipart/form-data; boundary=B", "--B\r\nX: y\r\n\r\n1\r\n--B--",
       FormStatus::Malformed},
      {"unclosed quote", "multipart/form-data; boundary=B",
       "--B\r\nContent-Disposition: form-data; name=\"a\r\n\r\n1\r\n--B--", FormStatus::Malformed},
      {"part headers without end", "multipart/form-data; boundary=B",
       "--B\r\nContent-Disposition: form-data; name=\"a\"\r\n" + std::string(3000, 'h'), FormStatus::Malformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ParseForm(c.contentType, c.body).status, c.status);
  }
}

TEST(FormTest, FieldCountIsBounded) {
  FormLimits limits;
  limits.maxFields = 3;
  EXPECT_EQ(ParseForm(kUrlEncoded, "a=1&b=2&c=3", limits).status, FormStatus::Ok);
  // One field over the limit refuses the form instead of dropping the extra field.
  EXPECT_EQ(ParseForm(kUrlEncoded, "a=1&b=2&c=3&d=4", limits).status, FormStatus::Malformed);
  std::string body;
  // Four parts share one name, so it is the fields that are counted and not the distinct names.
  for (int i = 0; i < 4; ++i) body += "--B\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\nv\r\n";
  EXPECT_EQ(ParseForm("multipart/form-data; boundary=B", body + "--B--", limits).status, FormStatus::Malformed);
}

}  // namespace
}  // namespace bg::server
