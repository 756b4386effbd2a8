// Window positions kept in the library's Defaults table (one row per window,
// Tablename "Dates", "Songs", "Recordings", "Info"; Top, Left, Height and
// Width in twips, 15 twips to a pixel).
#pragma once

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

struct TwipsRect {
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
};

// The row of `key`; nothing when the library has none (or cannot be read).
std::optional<TwipsRect> readWindowGeometry(const std::string& libraryFile, const std::string& key);
// Updates the row of `key`, appending it when missing. False on failure.
bool writeWindowGeometry(const std::string& libraryFile, const std::string& key,
                         const TwipsRect& rect);

// Puts the window (its MDI frame when it has one) where the current library
// keeps it; without a row only the height is set, to defaultHeightTwips when
// that is above 0.
void restoreWindowGeometry(AppContext& ctx, QWidget* window, const QString& key,
                           int defaultHeightTwips = 0);
// Writes the window's position into the current library unless it is
// minimised.
void saveWindowGeometry(AppContext& ctx, QWidget* window, const QString& key);

} // namespace gv
