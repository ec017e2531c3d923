// The store file: a JSON object of booleans and 32-bit integers.
#include <nlohmann/json.hpp>

#include "engine/storage/KeyValueStore.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto contents = engine::KeyValueStore::parse(fuzz::text(data, size));
    if (!contents.isObject) {
        FUZZ_CHECK(contents.entries.empty() && contents.ignored.empty());
        return 0;
    }
    // What was kept writes back out and reads again as the same keys.
    nlohmann::json json = nlohmann::json::object();
    for (auto& entry : contents.entries) std::visit([&](auto v) { json[entry.first] = v; }, entry.second);
    auto again = engine::KeyValueStore::parse(json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
    FUZZ_CHECK(again.isObject && again.ignored.empty() && again.entries == contents.entries);
    return 0;
}
