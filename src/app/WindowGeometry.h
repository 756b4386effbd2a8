// Window positions kept in the library's Defaults table (one row per window,
// Tablename "Dates", "Songs", "Recordings", "Info"; Top, Left, Height and
// Width in twips, 15 twips to a pixel).
#pragma once

#include "store/Settings.h"

#include <QRect>
#include <QString>

#include <optional>
#include <string>

class QWidget;

namespace gv {

class AppContext;

constexpr int kTwipsPerPixel = 15;
inline int twipsToPixels(int twips) {
    return twips / kTwipsPerPixel;
}
inline int pixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

// Default height of the Dates, Songs and Recordings windows: 8200 twips when
// the screen is more than 9500 twips high, else 7100.
int childHeightTwips();

using TwipsRect = WindowPlacement;

// The current library's row of `key`; nothing when it has none (or cannot
// be read).
std::optional<TwipsRect> readWindowGeometry(AppContext& ctx, const std::string& key);
// Updates the row of `key`, appending it when missing. False on failure.
bool writeWindowGeometry(AppContext& ctx, const std::string& key, const TwipsRect& rect);

// Puts the window (its MDI frame when it has one) where the current library
// keeps it; without a row only the height is set, to defaultHeightTwips when
// that is above 0. A window that was closed maximised gets the frame
// property kShowMaximisedProperty: the first show maximises it. The list
// splitter (a QSplitter named "splList" in the window) gets its position
// back.
void restoreWindowGeometry(AppContext& ctx, QWidget* window, const QString& key,
                           int defaultHeightTwips = 0);
// Writes the window's position into the current library unless it is
// minimised. A maximised window keeps `normal` (its geometry before it was
// maximised; its current one when empty) and the mark that it was
// maximised; the list splitter's position is kept with it.
void saveWindowGeometry(AppContext& ctx, QWidget* window, const QString& key,
                        QRect normal = QRect());

inline constexpr const char* kShowMaximisedProperty = "gvShowMaximised";

} // namespace gv
