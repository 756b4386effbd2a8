/*
 * Gives the run's volume provider: the system one built on QStorageInfo, or whatever
 * setVolumeProvider put in place.
 */
#include "app/Volumes.h"

#include <QStorageInfo>

namespace gv {

namespace {

const VolumeProvider* g_provider = nullptr;

} // namespace

QList<VolumeInfo> SystemVolumes::mountedVolumes() const {
    QList<VolumeInfo> list;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid()) continue;
        const QByteArray type = v.fileSystemType().toLower();
        // Invalid volumes were skipped above; the type is lowered so that ISO9660 and UDF match
        // too.
        list.append({v.rootPath(), v.name(), type == "iso9660" || type == "udf", v.isReady()});
    }
    return list;
}

const VolumeProvider& volumeProvider() {
    static const SystemVolumes system;
    return g_provider ? *g_provider : system;
}

void setVolumeProvider(const VolumeProvider* provider) {
    g_provider = provider;
}

} // namespace gv
