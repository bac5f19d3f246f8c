#!/usr/bin/env bash
# Fails when a source includes a layer above its own, or differs from .clang-format.
# Layers, lowest first: core, domain, infrastructure, application, presentation, app.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0

# forbid LAYER PATTERN WHY: no source under src/LAYER may include a header matching PATTERN.
forbid() {
    local layer=$1 pattern=$2 why=$3 found
    found=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]+\"(${pattern})" "src/${layer}") || [[ $? == 1 ]]
    if [[ -n $found ]]; then
        echo "src/${layer} must not include ${why}:" >&2
        echo "$found" >&2
        status=1
    fi
}

forbid core "(domain|infrastructure|application|presentation|app)/" "domain, infrastructure, application or presentation headers"
forbid domain "(infrastructure|application|presentation|app)/" "infrastructure, application or presentation headers"
forbid infrastructure "(application|presentation|app)/" "application or presentation headers"
forbid application "(presentation|app)/" "presentation headers"
forbid presentation "app/|infrastructure/database/|infrastructure/repositories/" "the app, the database or repositories"

mapfile -t sources < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
if ! clang-format --dry-run --Werror "${sources[@]}" 2>/tmp/quillory-format.$$; then
    echo "sources differ from .clang-format (run clang-format -i on them):" >&2
    grep -oE '^[^:]+:[0-9]+' /tmp/quillory-format.$$ | sort -u | head -40 >&2
    status=1
fi
rm -f /tmp/quillory-format.$$

exit $status
