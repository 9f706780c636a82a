// SPDX-License-Identifier: MIT
#include "time/regional_settings.h"

#include <langinfo.h>

#include <optional>
#include <vector>

namespace horae {
namespace {

// One piece of an expanded strftime format: literal text, or a conversion with its padding.
struct Piece {
    char conversion = '\0';  // '\0' for literal text
    char pad = '\0';         // last of the flags '_', '-', '0' given; '\0' when none
    std::string text;
};

// Turns a time format into pieces, resolving the conversions that stand for other formats.
struct Expander {
    std::string_view tFmt;
    std::string_view tFmtAmPm;
    std::vector<Piece> pieces;
    bool inTimeFormat = false;  // %X being expanded: a %X inside it would never end
    bool inAmPmFormat = false;  // likewise for %r

    void Literal(std::string_view text) {
        if (pieces.empty() || pieces.back().conversion != '\0') pieces.push_back({});
        pieces.back().text += text;
    }

    void Nested(std::string_view format, bool& guard, char conversion) {
        if (guard) {
            pieces.push_back({conversion, '\0', {}});
            return;
        }
        guard = true;
        Expand(format);
        guard = false;
    }

    // Splits format as glibc's strftime reads it: %[flags][width][E|O]conversion.
    void Expand(std::string_view format) {
        std::size_t i = 0;
        while (i < format.size()) {
            if (format[i] != '%') {
                const std::size_t next = format.find('%', i);
                const std::size_t end = next == std::string_view::npos ? format.size() : next;
                Literal(format.substr(i, end - i));
                i = end;
                continue;
            }
            const std::size_t start = i++;
            char pad = '\0';
            for (; i < format.size(); ++i) {
                const char flag = format[i];
                if (flag == '_' || flag == '-' || flag == '0') {
                    pad = flag;
                } else if (flag != '^' && flag != '#') {
                    break;
                }
            }
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
            if (i < format.size() && (format[i] == 'E' || format[i] == 'O')) ++i;
            if (i >= format.size()) {
                Literal(format.substr(start));  // an unfinished directive is printed as it stands
                break;
            }
            const char conversion = format[i++];
            switch (conversion) {
                case '%':
                    Literal("%");
                    break;
                case 'n':
                    Literal("\n");
                    break;
                case 't':
                    Literal("\t");
                    break;
                case 'T':
                    Expand("%H:%M:%S");
                    break;
                case 'R':
                    Expand("%H:%M");
                    break;
                case 'X':
                    Nested(tFmt, inTimeFormat, conversion);
                    break;
                case 'r':
                    // glibc's own fallback when the locale has no 12-hour format
                    Nested(tFmtAmPm.empty() ? "%I:%M:%S %p" : tFmtAmPm, inAmPmFormat, conversion);
                    break;
                default:
                    pieces.push_back({conversion, pad, {}});
                    break;
            }
        }
    }
};

bool IsHour(char c) { return c == 'H' || c == 'I' || c == 'k' || c == 'l'; }
bool IsMarker(char c) { return c == 'p' || c == 'P'; }

// The text between the hour piece and the minute piece after it; none when unreadable.
std::optional<std::string> SeparatorAfter(const std::vector<Piece>& pieces, std::size_t hour) {
    std::string text;
    for (std::size_t i = hour + 1; i < pieces.size(); ++i) {
        if (pieces[i].conversion == 'M') return text;
        if (pieces[i].conversion != '\0') return std::nullopt;
        text += pieces[i].text;
    }
    return std::nullopt;
}

std::string StringOr(const char* text, const char* fallback) {
    return text != nullptr ? std::string(text) : std::string(fallback);
}

template <typename Langinfo>
RegionalSettings ReadWith(Langinfo langinfo) {
    // Copied at once: the C library may reuse its buffer on the next call.
    const std::string tFmt = StringOr(langinfo(T_FMT), "");
    const std::string tFmtAmPm = StringOr(langinfo(T_FMT_AMPM), "");
    const TimeFormatFacts facts = FactsFromFormat(tFmt, tFmtAmPm);
    RegionalSettings settings;
    settings.longTimePattern = LongTimePatternFrom(facts);
    settings.timeSeparator = facts.separator;
    settings.amString = StringOr(langinfo(AM_STR), "am");
    settings.pmString = StringOr(langinfo(PM_STR), "pm");
    return settings;
}

}  // namespace

TimeFormatFacts FactsFromFormat(std::string_view tFmt, std::string_view tFmtAmPm) {
    Expander expander{tFmt, tFmtAmPm, {}};
    expander.Nested(tFmt, expander.inTimeFormat, 'X');
    const std::vector<Piece>& pieces = expander.pieces;

    TimeFormatFacts facts;
    std::optional<std::size_t> hour;
    bool markerSeen = false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const char c = pieces[i].conversion;
        if (c == 'I' || c == 'l' || IsMarker(c)) facts.twelveHour = true;
        if (IsMarker(c) && !hour) markerSeen = true;
        if (IsHour(c) && !hour) hour = i;
    }
    if (!hour) return facts;

    const Piece& hourPiece = pieces[*hour];
    const bool zeroByDefault = hourPiece.conversion == 'H' || hourPiece.conversion == 'I';
    facts.leadingZero = hourPiece.pad == '0' || (hourPiece.pad == '\0' && zeroByDefault);
    facts.markerFirst = markerSeen;
    const std::optional<std::string> separator = SeparatorAfter(pieces, *hour);
    facts.separator = separator && separator->size() <= 1 ? *separator : ":";
    return facts;
}

std::string LongTimePatternFrom(const TimeFormatFacts& facts) {
    std::string pattern = facts.leadingZero ? "hh:mm:ss" : "h:mm:ss";
    if (!facts.twelveHour) return pattern;
    return facts.markerFirst ? "AMPM " + pattern : pattern + " AMPM";
}

RegionalSettings ReadRegionalSettings() {
    return ReadWith([](nl_item item) -> const char* { return nl_langinfo(item); });
}

}  // namespace horae
