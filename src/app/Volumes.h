// The mounted volumes of the system (drives, in the old sense): their mount
// point, label, whether they are CD-ROMs and whether they can be read. The
// program asks the system through QStorageInfo; tests put a fake in place.
#pragma once

#include <QList>
#include <QString>

namespace gv {

struct VolumeInfo {
    QString root;
    QString label;
    bool cdrom = false; // an iso9660 or udf mount
    bool ready = true;
};

class VolumeProvider {
public:
    virtual ~VolumeProvider() = default;
    virtual QList<VolumeInfo> mountedVolumes() const = 0;
};

// The system's volumes through QStorageInfo.
class SystemVolumes : public VolumeProvider {
public:
    QList<VolumeInfo> mountedVolumes() const override;
};

// The provider of the run: the system's, unless one was set.
const VolumeProvider& volumeProvider();
// Puts a provider in place (not owned); nullptr goes back to the system's.
void setVolumeProvider(const VolumeProvider* provider);

} // namespace gv
