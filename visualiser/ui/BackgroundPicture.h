#pragma once
// The process-wide background picture of the class library: from a bitmap
// resource or a file the registry names, optionally recoloured to the
// desktop's colours. The program frees it at exit.

#include "visualiser/formats/Dib.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace stagora::vis {

// The picture itself, or recoloured to the desktop's colours (a copy kept in
// `copy` where the picture could not change in place); null when that fails.
vis::CDib* DeskColoured(vis::CDib& picture, bool deskColours, std::unique_ptr<vis::CDib>& copy);

// 0 none, 1 from a resource, 2 from a file.
std::int32_t BackgroundMode();
std::int32_t BackgroundDeskColours();
std::int32_t BackgroundResource();
QString BackgroundFile();
// The picture to draw: null, the loaded one, or its recoloured copy.
vis::CDib* BackgroundPicture();

void FreeBackground();
// Reads "Settings" below the product key ("BackBMP status", "BackBMP file",
// "BackBMP deskcolors") and loads what they pick; 1 when nothing is wanted.
std::int32_t LoadBackgroundSettings(std::int32_t resourceId);
// 1 with a picture; the imaging library's boxes stay off while loading.
std::int32_t LoadBackgroundResource(std::int32_t resourceId, bool deskColours);
std::int32_t LoadBackgroundFile(const QString& path, bool deskColours);

} // namespace stagora::vis
