// Secrets (the setlist.fm API key): kept in the system's credential store,
// never in a settings file, a log or a message. Without a credential store
// a secret lasts for this run of the program only.
#pragma once

#include <QHash>
#include <QString>

#include <memory>

namespace gv {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The secret kept under `name`; empty when none.
    virtual QString read(const QString& name) = 0;
    // Keeps `value` under `name` (an empty value forgets it).
    virtual void write(const QString& name, const QString& value) = 0;
    // False when secrets last for this run only.
    virtual bool persistent() = 0;
};

// Secrets in memory, for this run: the fall-back and the tests' store.
class MemorySecretStore : public SecretStore {
public:
    QString read(const QString& name) override { return values_.value(name); }
    void write(const QString& name, const QString& value) override;
    bool persistent() override { return false; }

private:
    QHash<QString, QString> values_;
};

// The program's store: the system's credential store (QtKeychain) while it
// answers, else a MemorySecretStore.
SecretStore& secretStore();
// Replaces the program's store (tests: a MemorySecretStore).
void setSecretStore(std::unique_ptr<SecretStore> store);

inline constexpr const char* kSetlistFmKeyName = "setlistfm-api-key";

} // namespace gv
