#include "ui/visual_constants.h"

#include <QStringList>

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
