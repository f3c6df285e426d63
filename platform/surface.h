// The pixels of one window's client area; they outlive paints, so a paint draws over them.
#pragma once

#include "platform/colour.h"

#include <QImage>
#include <QString>

class Surface {
public:
    static constexpr int Width = 638;
    static constexpr int Height = 440;

    // Filled with the class background, as a new window is.
    Surface();

    // Out-of-bounds reads give the background colour; they never touch memory outside.
    Colour Pixel(int x, int y) const;
    void Fill(Colour colour);

    QImage& Image() { return image_; }
    const QImage& Image() const { return image_; }
    bool SavePng(const QString& path) const;

private:
    QImage image_;
};
