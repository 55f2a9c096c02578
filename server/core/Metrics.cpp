#include "Metrics.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace ludo::server {

Metrics::Counter& Metrics::counter(const std::string& name, const std::string& help,
                                   const std::string& labels) {
    std::lock_guard lock(mutex_);
    Family& family = families_[name];
    if (family.type.empty()) {
        family.type = "counter";
        family.help = help;
    }
    return family.counters[labels];
}

void Metrics::increment(const std::string& name, const std::string& help,
                        const std::string& labels) {
    counter(name, help, labels).fetch_add(1, std::memory_order_relaxed);
}

void Metrics::addGauge(const std::string& name, const std::string& help,
                       std::function<double()> read, const std::string& type) {
    std::lock_guard lock(mutex_);
    Family& family = families_[name];
    family.type = type;
    family.help = help;
    family.gauge = std::move(read);
}

std::string Metrics::render() const {
    // Gauges are read after the lock is released: a gauge may take a service's lock, and that
    // service may count into these metrics while holding it.
    struct Part {
        std::string text;
        std::string name;
        std::function<double()> gauge;
    };
    std::vector<Part> parts;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [name, family] : families_) {
            Part part;
            part.text = "# HELP " + name + " " + family.help + "\n";
            part.text += "# TYPE " + name + " " + family.type + "\n";
            part.name = name;
            part.gauge = family.gauge;
            for (const auto& [labels, value] : family.counters) {
                part.text += name;
                if (!labels.empty()) {
                    part.text += "{" + labels + "}";
                }
                part.text += " " + std::to_string(value.load(std::memory_order_relaxed)) + "\n";
            }
            parts.push_back(std::move(part));
        }
    }
    std::string out;
    for (const Part& part : parts) {
        out += part.text;
        if (part.gauge) {
            const double value = part.gauge();
            char text[64];
            if (std::floor(value) == value && std::fabs(value) < 1e15) {
                std::snprintf(text, sizeof text, "%.0f", value);
            } else {
                std::snprintf(text, sizeof text, "%.6g", value);
            }
            out += part.name + " " + text + "\n";
        }
    }
    return out;
}

std::string metricLabel(const std::string& key, const std::string& value) {
    std::string out = key + "=\"";
    for (char c : value) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace ludo::server
