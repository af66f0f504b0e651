#include "NormsRunCheck.hpp"

#include <exception>

#include "norms/NormsFile.hpp"

namespace varnel {

namespace {

constexpr const char* FileName = "fuzz.json";

// What the reader made of the text: its scale written back, or nothing for a
// refusal (whose message must be one line naming the file).
struct Reading {
    std::optional<std::string> written;
    std::optional<std::string> failure;
};

Reading ReadAndWrite(std::string_view text, const char* what) {
    try {
        return {WriteNormsFile(ReadNormsFile(text, FileName)), std::nullopt};
    } catch (const NormsFileError& refused) {
        const std::string message = refused.what();
        if (message.find('\n') != std::string::npos || message.rfind(std::string(FileName) + ": ", 0) != 0) {
            return {std::nullopt,
                    std::string(what) + ": a refusal that is not one line naming the file: " + message};
        }
        return {};
    } catch (const std::exception& error) {
        return {std::nullopt, std::string(what) + ": an exception other than a refusal: " + error.what()};
    }
}

}  // namespace

std::optional<std::string> CheckNormsRoundTrip(std::string_view input, const std::string& /*folder*/) {
    const Reading first = ReadAndWrite(input, "the input");
    if (first.failure || !first.written) return first.failure;
    const Reading second = ReadAndWrite(*first.written, "the file written from it");
    if (second.failure) return second.failure;
    if (!second.written) return "the file written from the input is refused";
    if (*second.written != *first.written) return "the file written twice differs:\n" + *first.written;
    return std::nullopt;
}

}  // namespace varnel
