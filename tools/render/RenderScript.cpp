#include "RenderScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>

bool RenderScript::parse (std::istream& in, std::string& error)
{
    std::string text;
    int lineNumber = 0;
    while (std::getline (in, text))
    {
        ++lineNumber;
        const auto hash = text.find ('#');
        if (hash != std::string::npos)
            text.erase (hash);
        std::istringstream words (text);
        std::vector<std::string> tokens;
        for (std::string word; words >> word;)
            tokens.push_back (word);
        if (tokens.empty())
            continue;

        const auto fail = [&] (const std::string& reason)
        {
            error = "line " + std::to_string (lineNumber) + ": " + reason;
            return false;
        };

        double value = 0.0;
        const std::string& keyword = tokens[0];
        if (keyword == "rate" || keyword == "pitch" || keyword == "length")
        {
            if (tokens.size() != 2 || !readNumber (tokens[1], value) || value <= 0.0)
                return fail (keyword + " needs one positive number");
            if (keyword == "rate")
                sampleRate = (float) value;
            else if (keyword == "pitch")
                referencePitch = (float) value;
            else
                length = (long long) value;
        }
        else if (keyword == "at")
        {
            if (tokens.size() < 3 || !readNumber (tokens[1], value) || value < 0.0 ||
                value != std::floor (value))
                return fail ("expected: at <sample index> <command> [arguments]");
            Event event;
            event.at = (long long) value;
            event.command = tokens[2];
            event.arguments.assign (tokens.begin() + 3, tokens.end());
            event.line = lineNumber;
            events.push_back (event);
        }
        else
        {
            return fail ("unknown line '" + keyword + "'");
        }
    }
    std::stable_sort (events.begin(), events.end(),
                      [] (const Event& a, const Event& b) { return a.at < b.at; });
    return true;
}

bool RenderScript::readNumber (const std::string& word, double& value)
{
    std::istringstream in (word);
    double v = 0.0;
    in >> v;
    if (!in || !in.eof() || !std::isfinite (v))
        return false;
    value = v;
    return true;
}

bool RenderScript::readNumber (const std::string& word, float& value)
{
    double v = 0.0;
    if (!readNumber (word, v))
        return false;
    value = (float) v;
    return true;
}

bool RenderScript::readSwitch (const std::string& word, bool& value)
{
    if (word == "on" || word == "1")
        value = true;
    else if (word == "off" || word == "0")
        value = false;
    else
        return false;
    return true;
}

long long RenderScript::samplesToRender() const
{
    if (length > 0)
        return length;
    const long long last = events.empty() ? 0 : events.back().at;
    return last + (long long) (2.0f * sampleRate);
}
