#pragma once
// Preferences in QSettings (an INI file under the user's config directory). Ints and strings
// share one namespace, as on the phones: a key holds one or the other, so a string stored under
// a key is not read back as an int.

#include <QSettings>
#include <QString>
#include <memory>

#include "platform/Preferences.h"

namespace ludo::app {

class QtPreferences final : public platform::Preferences {
public:
    // `file` empty: the default place, <config dir>/ludo-zarnico/ludo.conf.
    explicit QtPreferences(const QString& file = {});

    bool has(std::string_view key) const override;
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override;
    std::string getString(std::string_view key, std::string_view fallback = {}) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    void save() override;
    QString fileName() const { return settings_->fileName(); }

private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace ludo::app
