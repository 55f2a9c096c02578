/*
 * Keeps named metric families in a map and renders them as text on demand. Lookups by name and
 * label text take the registry mutex and create what is missing; the returned counters and
 * histograms are then updated through atomics without it. render() builds the stored values into
 * text under the mutex, then calls the gauge readers after letting it go. Since families are not
 * removed, references handed out earlier stay valid.
 */
#include "Metrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace ludo::server {

namespace {

// Whole numbers below 1e15 print without a fraction, so a bound of 10 reads "10"; the rest get six
// significant digits, so 1234.5678 reads "1234.57". Infinity and NaN fail the first test and take
// the second form.
std::string formatNumber(double value) {
    char text[64];
    if (std::floor(value) == value && std::fabs(value) < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", value);
    } else {
        std::snprintf(text, sizeof text, "%.6g", value);
    }
    return text;
}

// Joins the two label texts inside one pair of braces: a="1" and le="5" give {a="1",le="5"}. With
// both empty there are no braces at all.
std::string withLabels(const std::string& labels, const std::string& extra) {
    if (labels.empty()) {
        return extra.empty() ? std::string{} : "{" + extra + "}";
    }
    return "{" + labels + (extra.empty() ? "" : "," + extra) + "}";
}

void renderHistogram(std::string& out, const std::string& name, const std::string& labels,
                     const Histogram& histogram) {
    const auto counts = histogram.cumulativeCounts();
    const auto& bounds = histogram.bounds();
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // counts has one entry more than bounds, and that last entry is the +Inf bucket.
        const std::string le = i < bounds.size() ? formatNumber(bounds[i]) : "+Inf";
        out += name + "_bucket" + withLabels(labels, "le=\"" + le + "\"") + " " +
               std::to_string(counts[i]) + "\n";
    }
    out += name + "_sum" + withLabels(labels, {}) + " " + formatNumber(histogram.sum()) + "\n";
    // Uses the same snapshot as the buckets, so _count equals the +Inf bucket even while other
    // threads keep observing.
    out += name + "_count" + withLabels(labels, {}) + " " + std::to_string(counts.back()) + "\n";
}

}  // namespace

// One more slot than bounds, for values above the largest. The size is read from bounds_ after the
// move into it, which works because bounds_ is declared before counts_.
Histogram::Histogram(std::vector<double> bounds)
    : bounds_(std::move(bounds)),
      counts_(std::make_unique<std::atomic<std::uint64_t>[]>(bounds_.size() + 1)) {
    // observe() does a binary search and needs ascending bounds.
    std::sort(bounds_.begin(), bounds_.end());
}

// Finds the first bound not less than the value, so a value equal to a bound counts in that
// bucket. With bounds 1, 2, 5, the value 2 goes to index 1, 3 to index 2, and 7 to index 3, the
// +Inf slot.
void Histogram::observe(double value) {
    const auto bucket = std::lower_bound(bounds_.begin(), bounds_.end(), value) - bounds_.begin();
    counts_[static_cast<std::size_t>(bucket)].fetch_add(1, std::memory_order_relaxed);
    sum_.fetch_add(value, std::memory_order_relaxed);
}

// The slots hold separate counts and are summed on reading, which keeps observe() to a single
// bucket update. Slots 2, 0, 3 give 2, 2, 5.
std::vector<std::uint64_t> Histogram::cumulativeCounts() const {
    std::vector<std::uint64_t> out(bounds_.size() + 1);
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        total += counts_[i].load(std::memory_order_relaxed);
        out[i] = total;
    }
    return out;
}

std::vector<double> latencyBuckets() {
    return {0.0005, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10};
}

// The first call for a name fixes its type and help; later help texts are ignored. A new label
// text starts a counter at zero. Map nodes do not move when others are added, so the reference can
// be kept.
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
    // The mutex is already released here, but each call still pays for the lock and two map
    // lookups; busy paths do better with a kept counter() reference.
    counter(name, help, labels).fetch_add(1, std::memory_order_relaxed);
}

Histogram& Metrics::histogram(const std::string& name, const std::string& help,
                              std::vector<double> bounds, const std::string& labels) {
    std::lock_guard lock(mutex_);
    Family& family = families_[name];
    if (family.type.empty()) {
        family.type = "histogram";
        family.help = help;
    }
    auto& slot = family.histograms[labels];
    // Bounds are used for a new label text and ignored for one that already exists.
    if (!slot) {
        slot = std::make_unique<Histogram>(std::move(bounds));
    }
    return *slot;
}

void Metrics::addGauge(const std::string& name, const std::string& help,
                       std::function<double()> read, const std::string& type) {
    std::lock_guard lock(mutex_);
    Family& family = families_[name];
    // Overwrites without a check, so registering a name again replaces its reader. Server::start()
    // relies on this when it runs a second time.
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
            // Copies the function, so it can be called after the lock is gone and the family is no
            // longer protected.
            part.gauge = family.gauge;
            for (const auto& [labels, value] : family.counters) {
                part.text += name;
                if (!labels.empty()) {
                    part.text += "{" + labels + "}";
                }
                part.text += " " + std::to_string(value.load(std::memory_order_relaxed)) + "\n";
            }
            for (const auto& [labels, histogram] : family.histograms) {
                renderHistogram(part.text, name, labels, *histogram);
            }
            parts.push_back(std::move(part));
        }
    }
    std::string out;
    for (const Part& part : parts) {
        out += part.text;
        // Families that hold just counters or histograms have an empty function here, and their
        // text is already complete.
        if (part.gauge) {
            out += part.name + " " + formatNumber(part.gauge()) + "\n";
        }
    }
    return out;
}

// Escapes quote, backslash and newline, the characters that would end or split a label value: a"b
// becomes a\"b. The result has no braces, so several labels can be joined with commas.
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
