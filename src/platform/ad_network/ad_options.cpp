// The --ads option: "off", or "fill=F,latency=S,errors=E" with any of the parts alone.
#include "platform/ad_network/ad_network.h"
#include "platform/engine/core/format.h"

namespace pitlane::ad_network {

namespace {

bool split_pair(std::string_view part, std::string_view& key, std::string_view& value) {
    // Only the first '=' counts: a=b=c gives key a and value b=c. Both results are views into the
    // text behind part and last only as long as it does.
    const size_t eq = part.find('=');
    if (eq == std::string_view::npos) return false;
    key = part.substr(0, eq);
    value = part.substr(eq + 1);
    return true;
}

}  // namespace

// base comes in by value, so an error halfway leaves the caller's settings alone, and settings not
// named keep what base had.
std::optional<AdNetworkSettings> parse_ads_option(std::string_view text, std::string& error,
                                                  AdNetworkSettings base) {
    const std::string usage =
        " (--ads takes off or fill=F,latency=S,errors=E, for example fill=0.9,latency=1)";
    // Taken as the whole text only; in off,fill=1 the part off has no '=' and is an error.
    if (text == "off") {
        base.enabled = false;
        return base;
    }
    if (text.empty()) {
        error = "--ads needs a value" + usage;
        return std::nullopt;
    }
    bool seen_fill = false, seen_latency = false, seen_errors = false;
    while (true) {
        const size_t comma = text.find(',');
        // With no comma left, comma is npos and substr takes the whole rest.
        const std::string_view part = text.substr(0, comma);
        std::string_view key, value;
        if (!split_pair(part, key, value)) {
            error = "--ads: \"" + std::string(part) + "\" is not NAME=VALUE" + usage;
            return std::nullopt;
        }
        // Parsed before the key is looked at, so with an unknown key the message is about the key,
        // whatever the value.
        const auto number = format::parse_double(value);
        // The seen flag in the condition sends a second fill on to the last branch, as a repeated
        // setting.
        if (key == "fill" && !seen_fill) {
            if (!number || *number < 0 || *number > 1) {
                error =
                    "--ads: fill takes a chance from 0 to 1, not \"" + std::string(value) + "\"";
                return std::nullopt;
            }
            base.fill = static_cast<float>(*number);
            seen_fill = true;
        } else if (key == "latency" && !seen_latency) {
            if (!number || *number < 0 || *number > 600) {
                error = "--ads: latency takes seconds from 0 to 600, not \"" + std::string(value) +
                        "\"";
                return std::nullopt;
            }
            // Equal ends make latency() return this value whatever its roll.
            base.latency_min_s = base.latency_max_s = static_cast<float>(*number);
            seen_latency = true;
        } else if (key == "errors" && !seen_errors) {
            if (!number || *number < 0 || *number > 1) {
                error =
                    "--ads: errors takes a chance from 0 to 1, not \"" + std::string(value) + "\"";
                return std::nullopt;
            }
            base.network_error = base.open_failure = static_cast<float>(*number);
            seen_errors = true;
        } else {
            error = "--ads: unknown or repeated setting \"" + std::string(key) + "\"" + usage;
            return std::nullopt;
        }
        if (comma == std::string_view::npos) break;
        // A trailing comma leaves an empty text, which the next round rejects for want of '='.
        text = text.substr(comma + 1);
    }
    return base;
}

}  // namespace pitlane::ad_network
