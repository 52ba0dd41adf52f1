#include "Pictures.h"

#include <QImage>
#include <QPixmap>

// Written by tools/draw_assets.
#include "arrow_down.xpm"
#include "arrow_up.xpm"
#include "binoculars_16.xpm"
#include "binoculars_32.xpm"

namespace pictures {

namespace {

QIcon iconOf(std::initializer_list<const char* const*> xpms)
{
    QIcon icon;
    for (const char* const* xpm : xpms)
        icon.addPixmap(QPixmap::fromImage(QImage(xpm)));
    return icon;
}

} // namespace

QIcon programIcon()
{
    return iconOf({binoculars_32, binoculars_16});
}

QIcon arrowUp()
{
    return iconOf({arrow_up});
}

QIcon arrowDown()
{
    return iconOf({arrow_down});
}

} // namespace pictures
