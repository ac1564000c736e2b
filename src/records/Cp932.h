#pragma once
// Every file the program reads or writes is CP932; inside, all text is wxString.
#include <wx/string.h>
#include <string>

class Cp932
{
public:
    // Decodes one line (or any run of bytes). A byte that does not start a
    // valid character becomes U+FFFD and costs that one character only.
    static wxString Decode(const char* data, size_t size);
    static wxString Decode(const std::string& bytes) { return Decode(bytes.data(), bytes.size()); }
    // The same into out, which has room for size characters; returns the count.
    static size_t DecodeTo(const char* data, size_t size, wchar_t* out);
    // The same in UTF-16: CP932 has no character beyond the basic plane, so
    // one unit a character.
    static size_t DecodeTo(const char* data, size_t size, char16_t* out);

    // Encodes text; a character CP932 cannot represent is written as "?".
    static std::string Encode(const wxString& text);

    // No settings, position or page-offset file comes near this size.
    static constexpr size_t MaxSideFileBytes = 4 << 20;

    // Reads a whole regular file of at most maxBytes and decodes it, line ends
    // kept. False when it is no regular file, is larger or cannot be opened;
    // the framework's log records why ("can't open file '...'").
    static bool ReadFile(const wxString& path, wxString& text, size_t maxBytes = MaxSideFileBytes);

    // Replaces the file by the encoded text, whole or not at all (see
    // ReplacingFile). False, with the old file kept and the failure in the
    // framework's log, when it is no regular file or could not be written.
    static bool WriteFile(const wxString& path, const wxString& text);
};
