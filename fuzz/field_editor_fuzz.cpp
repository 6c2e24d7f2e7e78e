// The field editor driven by arbitrary keys: the text never outgrows its
// field and the cursor never leaves the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "users/field_editor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  qov::users::EditOptions options;
  options.keys = (data[0] & 1) ? qov::users::EditKeys::Description : qov::users::EditKeys::Field;
  options.cursorAtStart = data[0] & 2;
  std::size_t fieldSize = data[1] % 64;
  std::string start(reinterpret_cast<const char*>(data + 2), std::min<std::size_t>(size - 2, data[0] >> 2));
  qov::users::FieldEditor ed(start, fieldSize, options);
  for (std::size_t i = 2; i < size; ++i) {
    bool extended = data[i] == 0 && i + 1 < size;
    int key = extended ? data[++i] : data[i];
    ed.Key(key, extended);
    if (ed.text().size() > fieldSize || ed.cursor() > ed.text().size()) std::abort();
  }
  return 0;
}
