// How a restorer writes the values it puts back into a text.
#pragma once

namespace textveil {

enum class ValueEscape {
  // As they are: the restore rule alone.
  None,
  // As the body of a JSON string, for texts that are JSON (a model's
  // tool-call arguments): what JSON.stringify gives between its quotes.
  // The text around the values is left as it is.
  JsonString,
};

}  // namespace textveil
