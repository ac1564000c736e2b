#include "app/Gui.h"
#include "app/ImageFit.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Offset = unsigned long long;

// The content of a file read at any offset, a window at a time.
class Source
{
public:
    virtual ~Source() = default;
    virtual Offset Size() const = 0;
    // Up to n bytes at offset into out; returns how many were read.
    virtual size_t Fill(Offset offset, unsigned char* out, size_t n) = 0;
};

class BufferSource : public Source
{
public:
    BufferSource(const void* data, size_t size) : m_data(static_cast<const unsigned char*>(data)), m_size(size) {}
    Offset Size() const override { return m_size; }
    size_t Fill(Offset offset, unsigned char* out, size_t n) override
    {
        if (offset >= m_size)
            return 0;
        n = static_cast<size_t>(std::min<Offset>(n, m_size - offset));
        std::memcpy(out, m_data + offset, n);
        return n;
    }

private:
    const unsigned char* m_data;
    size_t m_size;
};

class FileSource : public Source
{
public:
    explicit FileSource(wxFFile& file) : m_file(file), m_size(std::max<wxFileOffset>(0, file.Length())) {}
    Offset Size() const override { return m_size; }
    size_t Fill(Offset offset, unsigned char* out, size_t n) override
    {
        if (offset >= m_size || !m_file.Seek(static_cast<wxFileOffset>(offset)))
            return 0;
        return m_file.Read(out, n);
    }

private:
    wxFFile& m_file;
    Offset m_size;
};

// Bytes of a source by offset, through a small window: headers are read in
// pieces, never the whole file.
class Reader
{
public:
    explicit Reader(Source& source) : m_source(source), m_size(source.Size()) {}
    Offset Size() const { return m_size; }

    // The byte at pos, -1 beyond the end.
    int At(Offset pos)
    {
        if (pos < m_start || pos >= m_start + m_window.size())
        {
            if (pos >= m_size)
                return -1;
            m_window.resize(Window);
            m_window.resize(m_source.Fill(pos, m_window.data(), Window));
            m_start = pos;
            if (m_window.empty())
                return -1;
        }
        return m_window[static_cast<size_t>(pos - m_start)];
    }

    // n bytes at pos (n at most 8), when the content has them all.
    bool Get(Offset pos, unsigned char* out, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
        {
            const int c = pos + i < pos ? -1 : At(pos + i);
            if (c < 0)
                return false;
            out[i] = static_cast<unsigned char>(c);
        }
        return true;
    }

    bool Matches(Offset pos, const char* text)
    {
        for (size_t i = 0; text[i]; ++i)
            if (At(pos + i) != static_cast<unsigned char>(text[i]))
                return false;
        return true;
    }

    unsigned long long Value(Offset pos, size_t n, bool little, bool* ok = nullptr)
    {
        unsigned char b[8] = {};
        const bool read = Get(pos, b, n);
        if (ok)
            *ok = read;
        unsigned long long v = 0;
        for (size_t i = 0; i < n; ++i)
            v = v << 8 | b[little ? n - 1 - i : i];
        return read ? v : 0;
    }
    unsigned Little16(Offset pos) { return static_cast<unsigned>(Value(pos, 2, true)); }
    unsigned long Little32(Offset pos) { return static_cast<unsigned long>(Value(pos, 4, true)); }
    unsigned Big16(Offset pos) { return static_cast<unsigned>(Value(pos, 2, false)); }
    unsigned long Big32(Offset pos) { return static_cast<unsigned long>(Value(pos, 4, false)); }

private:
    static constexpr size_t Window = 4096;
    Source& m_source;
    Offset m_size;
    std::vector<unsigned char> m_window;
    Offset m_start = 0;
};

// How far a walk over segments, blocks or chunks goes for the header that
// tells the size; a file that hides it further is not read.
constexpr Offset WalkLimit = 16 * 1024 * 1024;

// Decoders that hold a whole file (IFF, XPM) are not given a larger one: a
// picture of MaxPixels at 24 bits a pixel fits.
constexpr Offset WholeFileLimit = 64 * 1024 * 1024;

// What a decoder may spend on the rows of a picture it has allocated, in
// bytes: a few times any picture of MaxPixels.
constexpr long long RowBytesLimit = 8 * ImageFit::MaxPixels;

// The largest picture found so far, each side as the int a decoder takes.
struct Found
{
    long long w = -1, h = -1;
    bool excessive = false;

    void Take(long long width, long long height)
    {
        const long long most = 0x7FFFFFFF;
        width = std::max(0LL, std::min(width, most));
        height = std::max(0LL, std::min(height, most));
        if (w < 0 || width * height > w * h)
        {
            w = width;
            h = height;
        }
    }
};

long long Signed16(unsigned v)
{
    return v >= 0x8000 ? static_cast<long long>(v) - 0x10000 : v;
}

long long Signed32(unsigned long v)
{
    return v >= 0x80000000UL ? static_cast<long long>(v) - 0x100000000LL : static_cast<long long>(v);
}

void Png(Reader& r, Offset at, Found& f)
{
    bool ok = false;
    const unsigned long long w = r.Value(at + 16, 4, false), h = r.Value(at + 20, 4, false, &ok);
    if (ok)
        f.Take(static_cast<long long>(w), static_cast<long long>(h));
}

// A device-independent bitmap's header: a BMP file's after its 14 bytes, or
// an icon's picture, whose height counts its mask too.
void Dib(Reader& r, Offset at, bool icon, Found& f)
{
    bool ok = false;
    long long w, h;
    if (r.Little32(at) == 12)
    {
        w = Signed16(r.Little16(at + 4));
        h = Signed16(static_cast<unsigned>(r.Value(at + 6, 2, true, &ok)));
    }
    else
    {
        w = Signed32(r.Little32(at + 4));
        h = Signed32(static_cast<unsigned long>(r.Value(at + 8, 4, true, &ok)));
    }
    if (!ok)
        return;
    if (icon)
        h /= 2;
    // A negative height is a picture stored top down.
    f.Take(std::llabs(w), std::llabs(h));
}

// The segments before the first frame header, as the JPEG library reads
// them: bytes that are no marker are skipped, and so are fill bytes.
void Jpeg(Reader& r, Found& f)
{
    Offset i = 2;
    while (i < WalkLimit)
    {
        int c = r.At(i);
        if (c < 0)
            return;
        ++i;
        if (c != 0xFF)
            continue;
        while ((c = r.At(i)) == 0xFF && i < WalkLimit)
            ++i;
        if (c < 0)
            return;
        ++i;
        const int marker = c;
        if (marker == 0 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue;
        // A second start, the end or the scan before a frame: the library stops.
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA)
            return;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
        {
            bool ok = false;
            const unsigned h = r.Big16(i + 3);
            const unsigned w = static_cast<unsigned>(r.Value(i + 5, 2, false, &ok));
            if (ok)
                f.Take(w, h);
            return;
        }
        bool ok = false;
        const unsigned length = static_cast<unsigned>(r.Value(i, 2, false, &ok));
        if (!ok)
            return;
        i += std::max(2u, length);
    }
    f.excessive = true;
}

// The screen and the first picture: the decoder allocates the picture's own
// size, which may exceed the screen's.
void Gif(Reader& r, Found& f)
{
    bool ok = false;
    const unsigned flags = static_cast<unsigned>(r.Value(10, 1, true, &ok));
    if (!ok)
        return;
    f.Take(r.Little16(6), r.Little16(8));
    Offset i = 13 + ((flags & 0x80) ? 3 * (2u << (flags & 7)) : 0);
    while (i < WalkLimit)
    {
        const int c = r.At(i++);
        if (c < 0 || c == ';')
            return;
        if (c == ',')
        {
            const unsigned w = r.Little16(i + 4);
            const unsigned h = static_cast<unsigned>(r.Value(i + 6, 2, true, &ok));
            if (ok)
                f.Take(w, h);
            return;
        }
        if (c != '!')
            continue;
        // The decoder takes a graphic control block as six bytes, whatever
        // its own length says; other extensions as blocks up to an empty one.
        if (r.At(i++) == 0xF9)
        {
            i += 6;
            continue;
        }
        for (int n; (n = r.At(i++)) > 0 && i < WalkLimit;)
            i += static_cast<Offset>(n);
    }
    f.excessive = true;
}

// The first directory's width and length (tags 256 and 257), in either byte
// order, classic or big.
void Tiff(Reader& r, Found& f)
{
    const bool little = r.At(0) == 'I';
    const unsigned version = static_cast<unsigned>(r.Value(2, 2, little));
    const bool big = version == 43;
    if (version != 42 && !big)
        return;
    bool ok = false;
    const Offset ifd = big ? r.Value(8, 8, little, &ok) : r.Value(4, 4, little, &ok);
    if (!ok || (big && (r.Value(4, 2, little) != 8 || r.Value(6, 2, little) != 0)))
        return;
    const unsigned long long count = r.Value(ifd, big ? 8 : 2, little, &ok);
    // The library refuses a directory of more entries than this.
    if (!ok || count > 65535)
        return;
    const Offset first = ifd + (big ? 8 : 2), size = big ? 20 : 12;
    long long w = -1, h = -1;
    for (unsigned long long e = 0; e < count; ++e)
    {
        const Offset at = first + e * size;
        const unsigned tag = static_cast<unsigned>(r.Value(at, 2, little, &ok));
        if (!ok)
            break;
        if (tag != 256 && tag != 257)
            continue;
        const unsigned type = static_cast<unsigned>(r.Value(at + 2, 2, little));
        if (r.Value(at + 4, big ? 8 : 4, little) != 1)
            continue;
        const Offset value = at + (big ? 12 : 8);
        // The integer types a side may have: their width, and whether they are
        // signed (a negative side is no size).
        int bytes = 0;
        bool isSigned = false;
        switch (type)
        {
        case 1: // BYTE
            bytes = 1;
            break;
        case 6: // SBYTE
            bytes = 1;
            isSigned = true;
            break;
        case 3: // SHORT
            bytes = 2;
            break;
        case 8: // SSHORT
            bytes = 2;
            isSigned = true;
            break;
        case 4:  // LONG
        case 13: // IFD
            bytes = 4;
            break;
        case 9: // SLONG
            bytes = 4;
            isSigned = true;
            break;
        case 16: // LONG8
        case 17: // SLONG8
        case 18: // IFD8
            bytes = 8;
            break;
        default:
            continue;
        }
        unsigned long long v = 0;
        if (bytes < 8)
        {
            v = r.Value(value, bytes, little, &ok);
            if (isSigned && v >= 1ULL << (8 * bytes - 1))
                continue;
        }
        else
        {
            // Eight bytes stand in the entry of a big file, elsewhere at an offset.
            v = r.Value(big ? value : r.Value(value, 4, little), 8, little, &ok);
            if (v > 0xFFFFFFFFULL)
                continue;
        }
        if (!ok)
            continue;
        long long& side = tag == 256 ? w : h;
        side = std::max(side, static_cast<long long>(v));
    }
    if (w >= 0 || h >= 0)
        f.Take(std::max(0LL, w), std::max(0LL, h));
}

// A number as the framework's text stream reads it: a word converted like
// strtoul, kept to 32 bits.
unsigned long long WordValue(const std::string& word)
{
    return static_cast<unsigned long>(std::strtoul(word.c_str(), nullptr, 10)) & 0xFFFFFFFFULL;
}

// The text header of a grey or colour map: magic line, comment lines
// (whole lines beginning with '#', only where the decoder skips them),
// width and height.
void Pnm(Reader& r, Found& f)
{
    // The decoder skips each comment line with a call of its own inside the
    // last; a file of thousands would exhaust the stack.
    constexpr int MostComments = 1000;
    // The header of a real file is a few lines.
    constexpr Offset HeaderLimit = 64 * 1024;
    Offset i = 0;
    int comments = 0;
    bool runsOn = false;
    const auto skipLine = [&] {
        for (;;)
        {
            const int c = r.At(i);
            if (c < 0)
                return;
            ++i;
            if (c == '\n')
                return;
            if (c == '\r')
            {
                if (r.At(i) == '\n')
                    ++i;
                return;
            }
            if (i > HeaderLimit)
            {
                runsOn = true;
                return;
            }
        }
    };
    const auto skipComments = [&] {
        while (!runsOn && r.At(i) == '#')
        {
            if (++comments > MostComments)
                runsOn = true;
            skipLine();
        }
    };
    const auto isSeparator = [](int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const auto word = [&] {
        std::string w;
        int c;
        while ((c = r.At(i)) >= 0 && isSeparator(c) && !runsOn)
            if (++i > HeaderLimit)
                runsOn = true;
        while ((c = r.At(i)) >= 0 && !isSeparator(c) && !runsOn)
        {
            w += static_cast<char>(c);
            if (++i > HeaderLimit)
                runsOn = true;
        }
        // The separator that ends a word goes with it, a line end whole.
        if (c >= 0 && !runsOn)
        {
            ++i;
            if (c == '\r' && r.At(i) == '\n')
                ++i;
        }
        return w;
    };
    skipComments();
    if (runsOn)
    {
        f.excessive = true;
        return;
    }
    if (r.At(i) != 'P')
        return;
    const int kind = r.At(i + 1);
    if (kind != '2' && kind != '3' && kind != '5' && kind != '6')
        return;
    i += 2;
    skipLine();
    skipComments();
    const std::string width = runsOn ? std::string() : word();
    const std::string height = runsOn ? std::string() : word();
    skipComments();
    if (runsOn)
    {
        f.excessive = true;
        return;
    }
    f.Take(static_cast<long long>(WordValue(width)), static_cast<long long>(WordValue(height)));
}

// A file shorter than the header its decoder reads leaves the rest of that
// header to whatever lay in memory: only what is there can rule it out.
bool Present(Reader& r, Offset pos, int& value)
{
    value = r.At(pos);
    return value >= 0;
}

void Tga(Reader& r, bool taken, Found& f)
{
    int colourType, imageType, bpp;
    const bool hasColour = Present(r, 1, colourType), hasImage = Present(r, 2, imageType),
               hasBpp = Present(r, 16, bpp);
    if ((hasColour && colourType != 0 && colourType != 1) ||
        (hasImage && (imageType == 0 || imageType == 32 || imageType == 33)) ||
        (hasBpp && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32))
        return;
    if (r.Size() < 18)
    {
        // Another decoder may read it first; this one would guess.
        if (!taken)
            f.excessive = true;
        return;
    }
    // The decoder takes the origin off the size.
    f.Take(static_cast<long long>(r.Little16(12)) - r.Little16(8),
           static_cast<long long>(r.Little16(14)) - r.Little16(10));
}

void Pcx(Reader& r, Found& f)
{
    int version, bits, planes;
    const bool hasVersion = Present(r, 1, version), hasBits = Present(r, 3, bits), hasPlanes = Present(r, 65, planes);
    // Only 8-bit pictures of one or three planes, from version 5, are read.
    if ((hasVersion && version < 5) || (hasBits && bits != 8) || (hasPlanes && planes != 1 && planes != 3))
        return;
    if (r.Size() < 128)
    {
        f.excessive = true;
        return;
    }
    // The sides in the decoder's unsigned arithmetic, then the int it allocates.
    const unsigned w = r.Little16(8) - r.Little16(4) + 1u, h = r.Little16(10) - r.Little16(6) + 1u;
    f.Take(static_cast<int>(w), static_cast<int>(h));
    // Each row decodes the header's bytes per line, whatever the width: a
    // narrow, tall picture of wide lines would take hours.
    if (static_cast<int>(h) > 0 && static_cast<long long>(h) * r.Little16(66) * planes > RowBytesLimit)
        f.excessive = true;
}

void Iff(Reader& r, Found& f)
{
    constexpr int MostChunks = 4096;
    if (r.Size() > WholeFileLimit)
        f.excessive = true;
    Offset i = 12;
    for (int n = 0; n < MostChunks; ++n)
    {
        if (i + 8 > r.Size())
            return;
        const Offset length = (static_cast<Offset>(r.Big32(i + 4)) + 1) & ~Offset(1);
        const bool truncated = i + 8 + length > r.Size();
        if (r.Matches(i, "BODY"))
            return;
        if (r.Matches(i, "BMHD"))
        {
            if (length < 14 || truncated)
                return;
            f.Take(r.Big16(i + 8), r.Big16(i + 10));
            // Beyond 24 planes the decoder's colour table overflows.
            if (r.At(i + 16) > 24)
                f.excessive = true;
        }
        i += 8 + length;
    }
    f.excessive = true;
}

// The pictures of an icon directory at base: its decoder picks one by the
// directory's byte sizes, but the picture's own header says what it
// allocates, so every entry counts. Returns the largest, 0 for none.
long long IconEntries(Reader& r, Offset base, Found& f, unsigned long& budget)
{
    const unsigned count = r.Little16(base + 4);
    if (count == 0 || base + 6 + 16ULL * count > r.Size())
        return 0;
    if (count > budget)
    {
        f.excessive = true;
        return 0;
    }
    budget -= count;
    Found largest;
    for (unsigned e = 0; e < count; ++e)
    {
        const Offset at = base + r.Little32(base + 6 + 16ULL * e + 12);
        if (r.Matches(at, "\x89PNG\r\n\x1a\n"))
            Png(r, at, largest);
        else
            Dib(r, at, true, largest);
    }
    if (largest.w < 0)
        return 0;
    f.Take(largest.w, largest.h);
    return largest.w * largest.h;
}

void Icon(Reader& r, Found& f)
{
    const unsigned type = r.Little16(2);
    if (r.Little16(0) != 0 || (type != 1 && type != 2))
        return;
    unsigned long budget = 65535;
    IconEntries(r, 0, f, budget);
}

// An animated cursor keeps every frame it holds and sizes its tables from
// its header's counts; the decoder finds its chunks where the frames before
// them end, so every place a chunk could start is looked at.
void Ani(Reader& r, Found& f)
{
    // Whether the decoder takes the file: a walk over its chunks to one
    // named "anih".
    constexpr long MostChunks = 1000000;
    Offset i = 0;
    bool ani = false;
    for (long n = 0; n < MostChunks; ++n)
    {
        if (r.Matches(i, "anih"))
        {
            ani = true;
            break;
        }
        // A list holds chunks; any other is skipped by its length, made even
        // in 32 bits as the decoder does.
        if (r.Matches(i, "RIFF") || r.Matches(i, "LIST"))
            i += 12;
        else
            i += 8 + ((r.Little32(i + 4) + 1ULL) & 0xFFFFFFFEULL);
        if (r.At(i + 3) < 0)
            return;
    }
    if (!ani || r.Size() > 1024 * 1024)
    {
        // A long walk or a big file: more than a cursor.
        f.excessive = true;
        return;
    }
    constexpr unsigned long MostFrames = 4096;
    constexpr size_t MostSequences = 16;
    unsigned long icons = 0, headers = 0, steps = 0, entries = 65535;
    std::vector<Offset> sequences;
    long long pixels = 0;
    for (Offset p = 0; p + 8 <= r.Size(); ++p)
    {
        if (r.Matches(p, "anih"))
        {
            ++headers;
            steps = r.Little32(p + 16);
            if (r.Little32(p + 12) > MostFrames || steps > MostFrames || steps == 0)
                f.excessive = true;
        }
        else if (r.Matches(p, "icon"))
        {
            ++icons;
            pixels += IconEntries(r, p + 8, f, entries);
        }
        else if (r.Matches(p, "seq ") && sequences.size() <= MostSequences)
            sequences.push_back(p);
    }
    const bool sequence = !sequences.empty();
    if (sequences.size() > MostSequences)
        f.excessive = true;
    for (size_t q = 0; q < sequences.size() && q < MostSequences; ++q)
        for (unsigned long s = 0; s < steps && s < MostFrames; ++s)
            if (r.Little32(sequences[q] + 8 + 4ULL * s) >= icons)
                f.excessive = true;
    // Without a sequence each step shows the frame of its number; a frame
    // the decoder has not got, or a second header, trips it.
    if (headers != 1 || icons == 0 || (!sequence && steps != icons) || pixels > ImageFit::MaxPixels)
        f.excessive = true;
}

// The values line of an X pixmap: the first quoted text, once comments are
// taken out as the decoder takes them out.
void Xpm(Reader& r, Found& f)
{
    // The decoder holds the whole file and walks it more than once.
    if (r.Size() > WholeFileLimit)
    {
        f.excessive = true;
        return;
    }
    // Steps of the decoder's own loops beyond which it would take minutes.
    constexpr unsigned long long MostSteps = 1ULL << 36;
    std::string text;
    Offset i = 0;
    unsigned long long comments = 0;
    const auto at = [&](Offset p) {
        const int c = r.At(p);
        return c < 0 ? 0 : c;
    };
    // Comments out, quotes kept whole; like the decoder, the character that
    // follows a comment is kept unexamined, and a comment that does not end
    // or ends the file sends it beyond its buffer.
    while (int c = at(i))
    {
        if (c == '"' || c == '\'')
        {
            text += static_cast<char>(c);
            ++i;
            while (int q = at(i))
            {
                text += static_cast<char>(q);
                ++i;
                if (q == c && text[text.size() - 2] != '\\')
                    break;
            }
            continue;
        }
        if (c == '/' && at(i + 1) == '*')
        {
            Offset q = i + 2;
            while (at(q) && !(at(q) == '*' && at(q + 1) == '/'))
                ++q;
            if (!at(q) || !at(q + 2))
            {
                f.excessive = true;
                return;
            }
            text += static_cast<char>(at(q + 2));
            i = q + 3;
            ++comments;
            continue;
        }
        text += static_cast<char>(c);
        ++i;
    }
    // The decoder moves the rest of the file over each comment it takes out.
    if (comments * r.Size() > MostSteps)
        f.excessive = true;
    // The quoted texts become lines; one that does not end, or ends the
    // text, sends the decoder beyond its buffer too.
    std::string values;
    bool first = true;
    for (size_t p = 0; p < text.size();)
    {
        if (text[p] != '"')
        {
            ++p;
            continue;
        }
        const size_t q = text.find('"', p + 1);
        if (q == std::string::npos || q + 1 >= text.size())
        {
            f.excessive = true;
            return;
        }
        if (first)
        {
            values = text.substr(p + 1, q - p - 1);
            values = values.substr(0, values.find('\n'));
            first = false;
        }
        p = q + 2;
    }
    unsigned w, h, colours, cpp;
    if (first || std::sscanf(values.c_str(), "%u %u %u %u", &w, &h, &colours, &cpp) != 4 || w * h * colours == 0)
        return;
    f.Take(w, h);
    // Wider keys fail the decoder's assertion; and it measures a row once per
    // pixel, a time of the width by the file's size.
    if (cpp >= 64 || static_cast<unsigned long long>(w) * r.Size() > MostSteps)
        f.excessive = true;
}

ImageFit::Declared Inspect(Source& source)
{
    Reader r(source);
    Found f;
    // Each decoder whose test takes the file may be reached, one after
    // another while those before fail; the largest counts.
    if (r.Matches(0, "BM"))
        Dib(r, 14, false, f);
    if (r.Matches(0, "\x89PNG"))
        Png(r, 0, f);
    if (r.At(0) == 0xFF && r.At(1) == 0xD8)
        Jpeg(r, f);
    if (r.Matches(0, "II") || r.Matches(0, "MM"))
        Tiff(r, f);
    if (r.Matches(0, "GIF"))
        Gif(r, f);
    Pnm(r, f);
    if (r.At(0) == 10)
        Pcx(r, f);
    if (r.Matches(0, "FORM") && r.Matches(8, "ILBM"))
        Iff(r, f);
    Icon(r, f);
    if (r.Matches(0, "RIFF"))
        Ani(r, f);
    if (r.At(0) >= 0)
        Tga(r, f.w >= 0 || f.excessive, f);
    if (r.Matches(0, "/* XPM */"))
        Xpm(r, f);
    ImageFit::Declared d;
    if (f.w >= 0)
        d.size = wxSize(static_cast<int>(f.w), static_cast<int>(f.h));
    d.excessive = f.excessive;
    return d;
}
} // namespace

namespace ImageFit
{
Declared Inspect(const wxString& file)
{
    // A file that cannot be read is the decoder's to report.
    wxFFile in;
    {
        wxLogNull quiet;
        in.Open(file, "rb");
    }
    if (!in.IsOpened())
        return Declared();
    FileSource source(in);
    return ::Inspect(source);
}

Declared Inspect(const void* data, size_t size)
{
    BufferSource source(data, size);
    return ::Inspect(source);
}

wxSize DeclaredSize(const wxString& file)
{
    return Inspect(file).size;
}

bool Load(const wxString& file, wxImage& image)
{
    if (file.empty() || !wxFileName::FileExists(file))
        return false;
    const Declared declared = Inspect(file);
    const wxSize size = declared.size;
    if (size != wxDefaultSize && static_cast<long long>(size.GetWidth()) * size.GetHeight() > MaxPixels)
    {
        wxLogError("Image file \"%s\" declares %d x %d pixels, more than is read.", file, size.GetWidth(),
                   size.GetHeight());
        return false;
    }
    if (declared.excessive)
    {
        wxLogError("Image file \"%s\" declares more than is read.", file);
        return false;
    }
    return image.LoadFile(file, wxBITMAP_TYPE_ANY) && image.IsOk();
}

wxImage Cut(const wxImage& image, const wxSize& most)
{
    const int w = std::max(1, std::min(image.GetWidth(), most.GetWidth()));
    const int h = std::max(1, std::min(image.GetHeight(), most.GetHeight()));
    if (w == image.GetWidth() && h == image.GetHeight())
        return image;
    return image.GetSubImage(wxRect(0, 0, w, h));
}

wxImage Shrink(const wxImage& image, const wxSize& most)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    const int mw = std::max(1, most.GetWidth()), mh = std::max(1, most.GetHeight());
    if (w <= mw && h <= mh)
        return image;
    // The smaller of the two ratios, in wide arithmetic.
    const bool byWidth = static_cast<long long>(mw) * h <= static_cast<long long>(mh) * w;
    const int nw = byWidth ? mw : static_cast<int>(std::max<long long>(1, static_cast<long long>(w) * mh / h));
    const int nh = byWidth ? static_cast<int>(std::max<long long>(1, static_cast<long long>(h) * mw / w)) : mh;
    return image.Scale(nw, nh, wxIMAGE_QUALITY_HIGH);
}

wxSize LogoRoom(const wxSize& display)
{
    return wxSize(std::max(1, display.GetWidth()), std::max(1, display.GetHeight() / 4));
}
} // namespace ImageFit
