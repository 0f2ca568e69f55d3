#!/usr/bin/env bash
# Fails when code of ours reads text from outside the program with the framework's own
# parsers or number readers. Those parsers recurse and expand entities, and those number
# readers overflow on long exponents and digit runs; outside text goes through
# ExternalDocument (documents/ExternalDocument.h) and SafeNumberReader instead.
#
#   outside-text-readers.sh [source root]
#
# A use that reads only text the program made itself, or text already checked, may stay:
# it is listed below with the file, the reader and the reason. A listed use that no longer
# exists fails the check too, so the list never keeps more than it must.
set -euo pipefail
root=${1:-"$(dirname "$0")/../.."}
cd "$root"

readers='getDoubleAttribute|getIntAttribute|getDoubleValue|getFloatValue|getIntValue|getLargeIntValue|getHexValue32|getHexValue64|getBoolValue|getXmlValue|getXmlFromBinary|XmlDocument|parseXML|parseXMLIfTagMatches|readDoubleValue|JSON::parse|JSON::fromString'

# file|reader|reason
allowed=(
    "documents/SafeXmlParser.cpp|XmlDocument|the text has passed the structure check: no document type, no entities, bounded depth"
    "controls/OrvSlideMenu.cpp|getIntValue|a component ID the menu gave its own label"
)

folders=()
for folder in instructionset engine documents processor controls editor standalone tools; do
    [ -d "$folder" ] && folders+=("$folder")
done

status=0
used=()

while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    code=${rest#*:}

    # Comments may name the readers they warn about.
    trimmed=${code#"${code%%[![:space:]]*}"}
    case "$trimmed" in
        //* | \** | /\**) continue ;;
    esac
    code=${code%%//*}

    for reader in $(grep -oE "\\b($readers)\\b" <<<"$code" | sort -u); do
        match=""
        for entry in "${allowed[@]}"; do
            if [ "${entry%%|*}" = "$file" ] && [ "$(cut -d'|' -f2 <<<"$entry")" = "$reader" ]; then
                match=$entry
            fi
        done

        if [ -n "$match" ]; then
            used+=("$match")
        else
            echo "$file:$line: $reader reads outside text with the framework's reader; use ExternalDocument or SafeNumberReader"
            status=1
        fi
    done
done < <(grep -rnE --include='*.cpp' --include='*.h' "\\b($readers)\\b" "${folders[@]}" || true)

for entry in "${allowed[@]}"; do
    found=0
    for use in "${used[@]+"${used[@]}"}"; do
        [ "$use" = "$entry" ] && found=1
    done
    if [ $found -eq 0 ] && [ -e "${entry%%|*}" ]; then
        echo "${entry%%|*}: listed as allowed to use $(cut -d'|' -f2 <<<"$entry"), but no longer does; remove it from the list"
        status=1
    fi
done

[ $status -eq 0 ] && echo "no framework reader of outside text in: ${folders[*]}"
exit $status
