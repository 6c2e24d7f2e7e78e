#include "users/field_editor.h"

namespace qov::users {

bool Edit(std::span<char> field, bool masked) {
  EditOptions o;
  o.masked = masked;
  return Edit(field, o);
}

bool Edit(std::span<char>, const EditOptions&) { return true; }

FieldEditor::FieldEditor(std::string text, std::size_t size, const EditOptions& options)
    : text_(std::move(text)), size_(size), keys_(options.keys) {}

FieldEditor::Outcome FieldEditor::Key(int, bool) { return Outcome::Continue; }

}  // namespace qov::users
