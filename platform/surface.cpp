// The pixels of one window's client area.
#include "platform/surface.h"

Surface::Surface()
    : image_(Width, Height, QImage::Format_RGB32)
{
    Fill(ClassBackground);
}

Colour Surface::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width || y >= Height)
        return ClassBackground;
    return FromQRgb(image_.pixel(x, y));
}

void Surface::Fill(Colour colour) { image_.fill(ToQRgb(colour)); }

bool Surface::SavePng(const QString& path) const { return image_.save(path, "PNG"); }
