#include "platform/forms/PictureFile.h"

#include "platform/Files.h"
#include "platform/Paths.h"

#include <QByteArray>

QImage ReadPictureFile(const std::string& path)
{
    std::string bytes;
    if (path.empty() || !ReadWholeFile(NativePath(path), bytes))
        return {};
    return QImage::fromData(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
}
