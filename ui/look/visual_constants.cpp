#include "ui/look/visual_constants.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace tovrenal::ui::visual {
namespace {

const QString& family(Face face) {
    switch (face) {
        case Face::kai: return kKaiFamily;
        case Face::song: return kSongFamily;
        case Face::serif: return kSerifFamily;
        case Face::arial: return kArialFamily;
    }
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

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor legible(const QColor& ink, const QColor& paper) {
    QColor c = ink;
    for (double keep = 1.0; contrast(c, paper) < kLeastContrast && keep > 0; keep -= 0.02)
        c = QColor::fromRgbF(static_cast<float>(ink.redF() * keep), static_cast<float>(ink.greenF() * keep),
                             static_cast<float>(ink.blueF() * keep));
    return contrast(c, paper) < kLeastContrast ? QColor(Qt::black) : c;
}

QFont font(FontChoice choice) {
    // The installed stand-ins the substitutions kept (see
    // install_font_substitutions), else the layout's own name.
    const QString& name = family(choice.face);
    const QStringList faces = QFont::substitutes(name);
    QFont f;
    f.setFamilies(faces.isEmpty() ? QStringList{name} : faces);
    f.setPointSizeF(choice.points);
    return f;
}

void settle_font_substitutions(const QStringList& installed) {
    // Each layout face with its stand-ins, best first: the first installed
    // one draws, and the later ones give it the glyphs it lacks (a sans
    // stand-in has no Chinese, so Chinese text in it comes out in Ming).
    // The later names are for other distributions.
    struct Substitution {
        const QString& family;
        QStringList faces;
    };
    const Substitution substitutions[] = {
        {kKaiFamily, {"AR PL UKai CN", "AR PL KaitiM GB", "KaiTi", "Noto Serif CJK SC"}},
        {kSongFamily, {"AR PL UMing CN", "AR PL SungtiL GB", "SimSun", "Noto Serif CJK SC"}},
        {kSerifFamily, {"DejaVu Serif", "Liberation Serif", "AR PL UMing CN"}},
        {kArialFamily, {"Liberation Sans", "DejaVu Sans", "AR PL UMing CN"}},
    };
    // Settled once, to the faces installed: a font that names a face the
    // machine lacks sends Qt through fontconfig's whole fallback search each
    // time a new size or script of it is loaded (about 2 ms before the
    // splash's first frame). So the table keeps the installed faces alone,
    // in their order, the layout's own first when the machine has it (it
    // draws, as it always did, and the stand-ins still lend their glyphs),
    // and font() names them. With none of them installed, Qt chooses.
    const auto has = [&installed](const QString& face) { return installed.contains(face, Qt::CaseInsensitive); };
    for (const Substitution& s : substitutions) {
        QFont::removeSubstitutions(s.family);
        QStringList faces;
        if (has(s.family)) faces << s.family;
        std::copy_if(s.faces.begin(), s.faces.end(), std::back_inserter(faces), has);
        if (!faces.isEmpty()) QFont::insertSubstitutions(s.family, faces);
    }
}

void install_font_substitutions() {
    // Looked up, once, among the names the font database lists:
    // QFontDatabase::hasFamily asks fontconfig to resolve aliases on every
    // call, a tenth of a millisecond each.
    settle_font_substitutions(QFontDatabase::families());
}

}  // namespace tovrenal::ui::visual
