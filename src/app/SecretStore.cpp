#include "app/SecretStore.h"

#include <QEventLoop>
#include <QSet>

#include <qt6keychain/keychain.h>

namespace gv {

void MemorySecretStore::write(const QString& name, const QString& value) {
    if (value.isEmpty())
        values_.remove(name);
    else
        values_.insert(name, value);
}

namespace {

constexpr const char* kService = "Gigvault";

// The system's credential store. Its jobs run asynchronously; each call
// waits for its job in a local event loop. The first answer that says no
// store is there turns it into a store for this run.
class KeychainSecretStore : public SecretStore {
public:
    // The store is asked once per name and run; the answer is kept in memory.
    QString read(const QString& name) override {
        if (!available_ || asked_.contains(name)) return memory_.read(name);
        QKeychain::ReadPasswordJob job(kService);
        job.setAutoDelete(false);
        job.setKey(name);
        run(job);
        if (job.error() == QKeychain::NoError) {
            asked_.insert(name);
            memory_.write(name, job.textData());
        } else if (job.error() == QKeychain::EntryNotFound) {
            asked_.insert(name);
        } else {
            available_ = false;
        }
        return memory_.read(name);
    }
    void write(const QString& name, const QString& value) override {
        asked_.insert(name);
        memory_.write(name, value);
        if (!available_) return;
        if (value.isEmpty()) {
            QKeychain::DeletePasswordJob job(kService);
            job.setAutoDelete(false);
            job.setKey(name);
            run(job);
            if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
                available_ = false;
            return;
        }
        QKeychain::WritePasswordJob job(kService);
        job.setAutoDelete(false);
        job.setKey(name);
        job.setTextData(value);
        run(job);
        if (job.error() != QKeychain::NoError) available_ = false;
    }
    bool persistent() override {
        if (available_ && !probed_) {
            probed_ = true;
            read(QStringLiteral("probe"));
        }
        return available_;
    }

private:
    static void run(QKeychain::Job& job) {
        QEventLoop loop;
        bool done = false;
        QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
            done = true;
            loop.quit();
        });
        job.start();
        if (!done) loop.exec();
    }

    bool available_ = true;
    bool probed_ = false;
    QSet<QString> asked_;
    MemorySecretStore memory_;
};

std::unique_ptr<SecretStore>& storeSlot() {
    static std::unique_ptr<SecretStore> store;
    return store;
}

} // namespace

SecretStore& secretStore() {
    auto& s = storeSlot();
    if (!s) s = std::make_unique<KeychainSecretStore>();
    return *s;
}

void setSecretStore(std::unique_ptr<SecretStore> store) {
    storeSlot() = std::move(store);
}

} // namespace gv
