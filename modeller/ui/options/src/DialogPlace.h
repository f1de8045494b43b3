// Where the dialogs of this part stand: layouts in twips, places stored in
// twips under a Left and a Top key.
#pragma once

#include <QPoint>

#include <cmath>

class QDialog;

namespace options {

inline int Px(int twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}

// Moves the dialog to its stored place; a key that is missing or no number
// takes the fallback's coordinate (pixels). A place off every screen comes
// back onto the nearest one.
void PlaceDialog(QDialog& dialog, const char* leftKey, const char* topKey, QPoint fallback);
// Stores the dialog's place.
void StorePlace(const QDialog& dialog, const char* leftKey, const char* topKey);

}  // namespace options
