// json_schema_check SCHEMA DOCUMENT [--require-explain]: validates a JSON
// document against a JSON Schema, for the subset the tool's schemas use:
// type (one or a list), enum, minimum, properties, required,
// additionalProperties (false or a schema), items, and $ref to "#/$defs/NAME".
// Prints each violation with its JSON pointer; exits 0 when there are none.
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using Json = nlohmann::json;

bool hasType(const Json& value, const std::string& type) {
    if (type == "object") return value.is_object();
    if (type == "array") return value.is_array();
    if (type == "string") return value.is_string();
    if (type == "integer") return value.is_number_integer();
    if (type == "number") return value.is_number();
    if (type == "boolean") return value.is_boolean();
    if (type == "null") return value.is_null();
    return false;
}

class Validator {
  public:
    explicit Validator(const Json& root) : root_(root) {}

    void validate(const Json& value, const Json& schema, const std::string& where) {
        if (schema.contains("$ref")) {
            const std::string ref = schema["$ref"];
            const std::string prefix = "#/$defs/";
            if (ref.rfind(prefix, 0) != 0 || !root_["$defs"].contains(ref.substr(prefix.size()))) {
                fail(where, "unresolvable $ref " + ref);
                return;
            }
            validate(value, root_["$defs"][ref.substr(prefix.size())], where);
        }
        if (schema.contains("type")) {
            const Json& types = schema["type"];
            bool any = false;
            for (const Json& type : types.is_array() ? types : Json::array({types})) {
                any = any || hasType(value, type.get<std::string>());
            }
            if (!any) {
                fail(where, "is " + std::string(value.type_name()) + ", not " + types.dump());
                return;
            }
        }
        if (schema.contains("enum")) {
            bool listed = false;
            for (const Json& item : schema["enum"]) listed = listed || item == value;
            if (!listed) fail(where, value.dump() + " is not one of " + schema["enum"].dump());
        }
        if (schema.contains("minimum") && value.is_number() &&
            value.get<double>() < schema["minimum"].get<double>()) {
            fail(where, value.dump() + " is below " + schema["minimum"].dump());
        }
        if (value.is_object()) validateObject(value, schema, where);
        if (value.is_array() && schema.contains("items")) {
            for (std::size_t i = 0; i < value.size(); ++i) {
                validate(value[i], schema["items"], where + "/" + std::to_string(i));
            }
        }
    }

    int failures() const { return failures_; }

  private:
    void validateObject(const Json& value, const Json& schema, const std::string& where) {
        for (const Json& key : schema.value("required", Json::array())) {
            if (!value.contains(key.get<std::string>())) fail(where, "lacks " + key.get<std::string>());
        }
        const Json properties = schema.value("properties", Json::object());
        for (const auto& [key, item] : value.items()) {
            if (properties.contains(key)) {
                validate(item, properties[key], where + "/" + key);
            } else if (schema.contains("additionalProperties")) {
                const Json& extra = schema["additionalProperties"];
                if (extra.is_boolean() && !extra.get<bool>()) {
                    fail(where, "has the unknown property " + key);
                } else if (extra.is_object()) {
                    validate(item, extra, where + "/" + key);
                }
            }
        }
    }

    void fail(const std::string& where, const std::string& what) {
        if (++failures_ <= 20)
            std::fprintf(stderr, "%s: %s\n", where.empty() ? "/" : where.c_str(), what.c_str());
    }

    const Json& root_;
    int failures_ = 0;
};

Json load(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return Json::parse(in);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: json_schema_check SCHEMA DOCUMENT [--require-explain]\n");
        return 2;
    }
    try {
        const Json schema = load(argv[1]);
        const Json document = load(argv[2]);
        Validator validator(schema);
        validator.validate(document, schema, "");
        // The schema leaves the report optional; --explain must give it.
        if (argc == 4 && (!document.contains("explain") || document["explain"]["findings"].empty())) {
            std::fprintf(stderr, "%s: no explain report with findings\n", argv[2]);
            return 1;
        }
        if (validator.failures() != 0) return 1;
        std::printf("%s: valid\n", argv[2]);
        return 0;
    } catch (const Json::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
