#!/usr/bin/env bash
# Fails when a shipped binary holds the framework's plug-in hosting code. Only the tests
# load plug-ins, and they do it through the VST3 SDK's own interfaces; the instrument
# itself never hosts one, so that code would be dead weight and attack surface in it.
#
#   no-plugin-hosting.sh <binary>...
set -euo pipefail
status=0
for file in "$@"; do
    found=$(nm -C "$file" | grep -E 'juce::(VST3PluginFormat|VST3PluginInstance|VST3ModuleHandle|VST3HostContext)\b' || true)
    if [ -n "$found" ]; then
        echo "$(basename "$file"): plug-in hosting code found:"
        echo "$found" | head -n 5
        status=1
    fi
done
exit $status
