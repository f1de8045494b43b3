#include "platformui/FormFont.h"

namespace platformui {

QFont FormFont() {
    QFont font("Liberation Sans");
    font.setPointSize(8);
    return font;
}

}  // namespace platformui
