#pragma once
// The fields of a form post, as the game sends them: application/x-www-form-urlencoded for the
// plain requests, multipart/form-data when a record travels as a file part.
//
// The body comes from anyone who can reach the port, so parsing is bounded in every direction
// (field count, name length, part header size; the body itself is bounded before it gets here)
// and anything malformed is refused as a whole rather than half read.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bg::server {

struct FormLimits {
  size_t maxFields = 1100;  // room for a long friends list and the fields around it
  size_t maxNameBytes = 64;
  size_t maxPartHeaderBytes = 2048;
};

struct FormField {
  std::string name;
  std::string value;  // bytes as sent (decoded from %XX for url-encoded forms)
  bool isFile = false;
  std::string fileName;
};

struct Form {
  std::vector<FormField> fields;  // in the order sent

  // The field of that name when it was sent exactly once; null when missing or repeated.
  const FormField* Single(std::string_view name) const;
  // Every field of that name, in the order sent.
  std::vector<const FormField*> All(std::string_view name) const;
  bool Has(std::string_view name) const;
};

enum class FormStatus { Ok, UnsupportedType, Malformed };

struct ParsedForm {
  FormStatus status = FormStatus::Malformed;
  Form form;
  std::string error;  // why, when not Ok
};

ParsedForm ParseForm(std::string_view contentType, std::string_view body, const FormLimits& limits = {});

}  // namespace bg::server
