/*
 * Turns the body of a form post into a list of named fields and refuses malformed input instead of
 * repairing it. ParseForm reads the content type and hands the body to the urlencoded or the
 * multipart parser; ParseHeaderValue serves both that content type and the content-disposition of
 * the multipart parts. Fields keep the order of the body, and repeated names are kept too, so the
 * lookups in Form decide what a repeat means. Check the status before using the fields.
 */
#include "server/form.h"

#include <algorithm>
#include <cctype>

#include "server/http_text.h"

namespace bg::server {
namespace {

constexpr std::string_view kUrlEncoded = "application/x-www-form-urlencoded";
constexpr std::string_view kMultipart = "multipart/form-data";
constexpr size_t kMaxBoundaryBytes = 70;

// A header value of the form `type; key=value; key="quoted value"`.
struct HeaderValue {
  std::string main;
  std::vector<std::pair<std::string, std::string>> params;  // keys in lower case

  // The key must be given in lower case, as the stored ones are. The first match wins, and the
  // pointer is good only while this HeaderValue lives.
  const std::string* Param(std::string_view key) const {
    for (const auto& [k, v] : params) {
      if (k == key) return &v;
    }
    return nullptr;
  }
};

std::optional<HeaderValue> ParseHeaderValue(std::string_view text) {
  HeaderValue result;
  // Without a ';' this is npos: the substr below then takes the whole text and the loop is
  // skipped.
  size_t i = text.find(';');
  result.main = std::string(Trim(text.substr(0, i)));
  while (i != std::string_view::npos && i < text.size()) {
    ++i;  // past ';'
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // A trailing ';' with nothing after it is accepted.
    if (i == text.size()) break;
    const size_t keyStart = i;
    while (i < text.size() && IsTokenChar(text[i])) ++i;
    std::string key(text.substr(keyStart, i - keyStart));
    // One parameter without a name or without '=' makes the whole header unreadable; nothing is
    // skipped over.
    if (key.empty() || i == text.size() || text[i] != '=') return std::nullopt;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    ++i;  // past '='
    std::string value;
    if (i < text.size() && text[i] == '"') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        char c = text[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // A backslash makes the next character literal, so "a\"b" in quotes gives a"b and the
        // inner quote does not close the value.
        if (c == '\\' && i < text.size()) c = text[i++];
        value += c;
      }
      if (!closed) return std::nullopt;
    } else {
      const size_t valueStart = i;
      while (i < text.size() && IsTokenChar(text[i])) ++i;
      value = std::string(text.substr(valueStart, i - valueStart));
    }
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // Each round must end at the end of the text or on a ';', because the next one begins by
    // stepping over that character.
    if (i < text.size() && text[i] != ';') return std::nullopt;
    result.params.emplace_back(std::move(key), std::move(value));
  }
  return result;
}

// Starts from a fresh result, so fields read before the failure are dropped.
ParsedForm Fail(FormStatus status, std::string error) {
  ParsedForm result;
  result.status = status;
  result.error = std::move(error);
  return result;
}

ParsedForm ParseUrlEncoded(std::string_view body, const FormLimits& limits) {
  ParsedForm result;
  size_t start = 0;
  // For "a=1&b=2" start goes 0, 4, 8 and the loop ends past the size of 7. An empty body gives one
  // empty pair, which is skipped, and so Ok with no fields.
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view pair = body.substr(start, end - start);
    start = end + 1;
    if (pair.empty()) continue;
    // Tested before the field is added, so exactly maxFields are accepted and the next one fails
    // the form.
    if (result.form.fields.size() == limits.maxFields) return Fail(FormStatus::Malformed, "too many fields");
    // Split at the first '=' and before decoding: "a=b=c" has the value "b=c", and an escaped
    // "%3D" or "%26" stays data instead of separating anything.
    const size_t eq = pair.find('=');
    auto name = PercentDecode(pair.substr(0, eq));
    auto value = PercentDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
    if (!name || !value) return Fail(FormStatus::Malformed, "bad %-escape");
    if (name->empty() || name->size() > limits.maxNameBytes) return Fail(FormStatus::Malformed, "bad field name");
    result.form.fields.push_back(FormField{std::move(*name), std::move(*value), false, {}});
  }
  result.status = FormStatus::Ok;
  return result;
}

ParsedForm ParseMultipart(const std::string& boundary, std::string_view body, const FormLimits& limits) {
  if (boundary.empty() || boundary.size() > kMaxBoundaryBytes) return Fail(FormStatus::Malformed, "bad boundary");
  const std::string delimiter = "--" + boundary;
  // The line break before a delimiter belongs to the delimiter; otherwise every value would end in
  // a stray "\r\n".
  const std::string nextDelimiter = "\r\n" + delimiter;

  // A preamble before the first delimiter is allowed and ignored.
  size_t pos;
  // Only at the very start of the body may the delimiter come without a line break before it.
  if (body.substr(0, delimiter.size()) == delimiter) {
    pos = delimiter.size();
  } else {
    pos = body.find(nextDelimiter);
    if (pos == std::string_view::npos) return Fail(FormStatus::Malformed, "no multipart delimiter");
    pos += nextDelimiter.size();
  }

  // At the top of each round pos stands just past a delimiter and never beyond the end of the
  // body, which substr needs in order not to throw. Whatever follows the closing "--" is ignored.
  ParsedForm result;
  for (;;) {
    // After a delimiter: "--" closes the body, otherwise optional padding and a line break.
    if (body.substr(pos, 2) == "--") break;
    while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t')) ++pos;
    // Also catches content that merely begins like the delimiter: with the boundary "ab", a line
    // "--abc" matches the search but fails here.
    if (body.substr(pos, 2) != "\r\n") return Fail(FormStatus::Malformed, "bad multipart delimiter line");
    pos += 2;

    const size_t headersEnd = body.find("\r\n\r\n", pos);
    if (headersEnd == std::string_view::npos || headersEnd - pos > limits.maxPartHeaderBytes) {
      return Fail(FormStatus::Malformed, "bad part headers");
    }
    const std::string_view headers = body.substr(pos, headersEnd - pos);
    pos = headersEnd + 4;

    std::optional<HeaderValue> disposition;
    // The headers exclude the final blank line, so the last one has no "\r\n" and ends at
    // headers.size(); adding 2 then ends the loop.
    for (size_t lineStart = 0; lineStart <= headers.size();) {
      size_t lineEnd = headers.find("\r\n", lineStart);
      if (lineEnd == std::string_view::npos) lineEnd = headers.size();
      const std::string_view line = headers.substr(lineStart, lineEnd - lineStart);
      lineStart = lineEnd + 2;
      if (line.empty()) continue;
      const size_t colon = line.find(':');
      // Other headers, such as Content-Type, are ignored but must still have a colon.
      if (colon == std::string_view::npos) return Fail(FormStatus::Malformed, "bad part header line");
      if (EqualsNoCase(Trim(line.substr(0, colon)), "content-disposition")) {
        // A second one could give the part another name, so neither is chosen.
        if (disposition) return Fail(FormStatus::Malformed, "two content-disposition headers");
        disposition = ParseHeaderValue(line.substr(colon + 1));
        if (!disposition) return Fail(FormStatus::Malformed, "bad content-disposition");
      }
    }
    if (!disposition || !EqualsNoCase(disposition->main, "form-data")) {
      return Fail(FormStatus::Malformed, "part without form-data disposition");
    }
    const std::string* name = disposition->Param("name");
    if (!name || name->empty() || name->size() > limits.maxNameBytes)
      return Fail(FormStatus::Malformed, "bad field name");

    // The search starts right at the content, so an empty value is found at once. The bytes are
    // copied as they are, with no decoding.
    const size_t contentEnd = body.find(nextDelimiter, pos);
    if (contentEnd == std::string_view::npos) return Fail(FormStatus::Malformed, "multipart body ends early");
    if (result.form.fields.size() == limits.maxFields) return Fail(FormStatus::Malformed, "too many fields");
    FormField field;
    field.name = *name;
    field.value = std::string(body.substr(pos, contentEnd - pos));
    // The parameter's presence alone marks a file, so a file input sent with an empty filename
    // still counts as one.
    if (const std::string* fileName = disposition->Param("filename")) {
      field.isFile = true;
      field.fileName = *fileName;
    }
    result.form.fields.push_back(std::move(field));
    pos = contentEnd + nextDelimiter.size();
  }
  result.status = FormStatus::Ok;
  return result;
}

}  // namespace

// Gives null both for a missing name and for a repeated one; Has tells the two apart.
const FormField* Form::Single(std::string_view name) const {
  const FormField* found = nullptr;
  for (const FormField& f : fields) {
    if (f.name != name) continue;
    if (found) return nullptr;
    found = &f;
  }
  return found;
}

// The pointers lead into `fields` and hold only while that vector is unchanged.
std::vector<const FormField*> Form::All(std::string_view name) const {
  std::vector<const FormField*> found;
  for (const FormField& f : fields) {
    if (f.name == name) found.push_back(&f);
  }
  return found;
}

bool Form::Has(std::string_view name) const {
  return std::any_of(fields.begin(), fields.end(), [&](const FormField& f) { return f.name == name; });
}

ParsedForm ParseForm(std::string_view contentType, std::string_view body, const FormLimits& limits) {
  const auto type = ParseHeaderValue(contentType);
  // UnsupportedType means the body was never looked at; once the type is recognised, every failure
  // is Malformed.
  if (!type) return Fail(FormStatus::UnsupportedType, "unreadable content type");
  if (EqualsNoCase(type->main, kUrlEncoded)) return ParseUrlEncoded(body, limits);
  if (EqualsNoCase(type->main, kMultipart)) {
    const std::string* boundary = type->Param("boundary");
    if (!boundary) return Fail(FormStatus::Malformed, "multipart without boundary");
    return ParseMultipart(*boundary, body, limits);
  }
  return Fail(FormStatus::UnsupportedType, "not a form post");
}

}  // namespace bg::server
