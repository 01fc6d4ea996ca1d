/*
 * Turns the program's font choices into Qt fonts, registers fallback families for each face, and
 * darkens ink colours until they stand out enough against a background.
 */
#include "ui/visual_constants.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace tovrenal::ui::visual {
namespace {

const QString& family(Face face) {
    switch (face) {
        case Face::kai: return kKaiFamily;
        case Face::song: return kSongFamily;
        case Face::serif: return kSerifFamily;
        case Face::arial: return kArialFamily;
    }
    // Reached only for a Face value outside the four listed cases, which then falls back to the
    // Kai family.
    return kKaiFamily;
}

}  // namespace

namespace {
double luminance(const QColor& c) {
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
}  // namespace

// Order of arguments does not matter. White against black gives (1 + 0.05) / (0 + 0.05) = 21.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Ink that already reaches kLeastContrast comes back unchanged. Otherwise every channel is scaled
// by a factor that drops by 0.02 each pass, which keeps the hue while darkening it. If no factor
// reaches the threshold, black is returned.
QColor legible(const QColor& ink, const QColor& paper) {
    QColor c = ink;
    for (double keep = 1.0; contrast(c, paper) < kLeastContrast && keep > 0; keep -= 0.02)
        c = QColor::fromRgbF(static_cast<float>(ink.redF() * keep), static_cast<float>(ink.greenF() * keep),
                             static_cast<float>(ink.blueF() * keep));
    return contrast(c, paper) < kLeastContrast ? QColor(Qt::black) : c;
}

QFont font(FontChoice choice) {
    QFont f(family(choice.face));
    f.setPointSizeF(choice.points);
    return f;
}

void install_font_substitutions() {
    // First installed face wins; the later ones are for other distributions.
    QFont::insertSubstitutions(kKaiFamily, {"AR PL UKai CN", "AR PL KaitiM GB", "KaiTi", "Noto Serif CJK SC"});
    QFont::insertSubstitutions(kSongFamily, {"AR PL UMing CN", "AR PL SungtiL GB", "SimSun", "Noto Serif CJK SC"});
    QFont::insertSubstitutions(kSerifFamily, {"DejaVu Serif", "Liberation Serif", "AR PL UMing CN"});
    QFont::insertSubstitutions(kArialFamily, {"Liberation Sans", "DejaVu Sans", "AR PL UMing CN"});
}

}  // namespace tovrenal::ui::visual
