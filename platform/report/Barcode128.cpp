/*
 * Encodes printable ASCII text as a Code 128 symbol. It chooses code set C for digit pairs and set
 * B for the rest, switching between them as the text goes, then appends the check value. Each
 * symbol value is then expanded into bar and space widths from the pattern table, and the stop
 * pattern ends the bars.
 */
#include "platform/report/Barcode128.h"

#include "platform/report/ReportError.h"

namespace report {
namespace {

// Bar and space widths of the 107 symbols (106 is the stop, 7 elements).
const char *const kPatterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int kStartB = 104, kStartC = 105, kCodeB = 100, kCodeC = 99, kFnc1 = 102, kStop = 106;

int digitRun(const QString &s, int from)
{
    int n = 0;
    // Only ASCII 0-9 count: isDigit alone also accepts digits of other scripts, which set C cannot
    // hold.
    while (from + n < s.size() && s[from + n].isDigit() && s[from + n].unicode() < 128)
        ++n;
    return n;
}

}  // namespace

int Barcode128::modules() const
{
    int m = 0;
    for (quint8 b : bars)
        m += b;
    return m;
}

Barcode128 encodeCode128(const QString &text, bool gs1)
{
    // Everything outside printable ASCII is refused up front, so every later text[i].unicode() -
    // 32 lies in 0..94.
    for (QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126)
            throw ReportError(QStringLiteral("El código de barras no admite el carácter \"%1\"").arg(c));
    Barcode128 b;
    // Set C pays off for a run of 4 or more digits (or 2 when it is the whole text).
    auto wantC = [&](int i) {
        const int run = digitRun(text, i);
        // At the start, set C is chosen for 4 or more digits, or for a text made only of 2 or more
        // digits. For example, "12" starts in C and "12A" in B.
        return run >= 4 || (run >= 2 && i + run == text.size() && i == 0);
    };
    bool inC = wantC(0);
    b.codes.append(inC ? kStartC : kStartB);
    if (gs1)
        b.codes.append(kFnc1);
    int i = 0;
    while (i < text.size()) {
        if (inC) {
            if (digitRun(text, i) >= 2) {
                // Two digits make one symbol value from 0 to 99; for example, "07" gives 7.
                b.codes.append(text.mid(i, 2).toInt());
                i += 2;
                continue;
            }
            b.codes.append(kCodeB);
            inC = false;
        }
        const int run = digitRun(text, i);
        // Switch to C for an even stretch of digits of 4 or more; an odd run leaves its
        // first digit in B.
        if (run >= 4 || (run >= 2 && i + run == text.size() && run % 2 == 0)) {
            if (run % 2) {
                // A set B value is the ASCII code minus 32; for example, 'A' (65) gives 33.
                b.codes.append(text[i].unicode() - 32);
                ++i;
            }
            b.codes.append(kCodeC);
            inC = true;
            continue;
        }
        b.codes.append(text[i].unicode() - 32);
        ++i;
    }
    // The check value is the start value plus each later value times its position, FNC1 included.
    // For example, codes {105, 12, 34} give 105 + 12 + 68 = 185, and 185 % 103 = 82.
    int sum = b.codes[0];
    for (int k = 1; k < b.codes.size(); ++k)
        sum += b.codes[k] * k;
    b.codes.append(sum % 103);
    // Every value, check value included, adds its widths; the stop pattern follows last and is not
    // kept in codes.
    for (int code : b.codes)
        for (const char *p = kPatterns[code]; *p; ++p)
            b.bars.append(quint8(*p - '0'));
    for (const char *p = kPatterns[kStop]; *p; ++p)
        b.bars.append(quint8(*p - '0'));
    return b;
}

}  // namespace report
