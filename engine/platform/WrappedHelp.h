#pragma once
// Command-line help for programs that parse their flags with CLI11: CLI11's help with every
// description wrapped to fit 100 columns. Header-only; a program that includes it links CLI11.

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>

namespace engine {

// CLI11's help with every description wrapped to fit 100 columns beside its name column.
class WrappedHelp : public CLI::Formatter {
  public:
    std::string make_option_desc(const CLI::Option* option) const override {
        return Wrap(CLI::Formatter::make_option_desc(option));
    }
    std::string make_subcommand(const CLI::App* command) const override {
        std::stringstream out;
        CLI::detail::format_help(out, command->get_display_name(true),
                                 Wrap(command->get_description()), get_column_width());
        return out.str();
    }

  private:
    std::string Wrap(const std::string& text) const {
        const std::size_t width = 100 - std::min<std::size_t>(get_column_width(), 60);
        std::string out, word;
        std::size_t line = 0;
        std::istringstream words(text);
        while (words >> word) {
            if (line > 0 && line + 1 + word.size() > width) {
                out += '\n';
                line = 0;
            } else if (line > 0) {
                out += ' ';
                ++line;
            }
            out += word;
            line += word.size();
        }
        return out;
    }
};

}  // namespace engine
