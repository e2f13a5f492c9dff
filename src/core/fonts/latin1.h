// Character codes: TEXT elements and the stroke fonts use Latin-1, one byte a character.
// Text arriving as UTF-8 is converted where it enters the store; writers convert back.
#pragma once
#include <string>
#include <string_view>

// UTF-8 to Latin-1; characters outside Latin-1 and malformed sequences become '?'.
std::string utf8ToLatin1(std::string_view utf8);
// Latin-1 to UTF-8.
std::string latin1ToUtf8(std::string_view latin1);
// True when the bytes are well-formed UTF-8 and contain at least one multi-byte sequence.
bool isMultibyteUtf8(std::string_view bytes);
