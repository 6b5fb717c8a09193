#!/usr/bin/env bash
# Makes the second benchmark repository, shaped like a documentation vault: about 2,300 committed
# files in many folders of uneven depth, with spaces and non-ASCII letters in names, then 130 changes
# in the work tree (100 edited, 10 deleted, 20 new). Usage: generate-docs.sh <folder> (created; must not exist).
set -euo pipefail
target=${1:?usage: generate-docs.sh <folder>}
if [ -e "$target" ]; then
  echo "generate-docs.sh: $target already exists" >&2
  exit 1
fi
mkdir -p "$target"
cd "$target"
git init -q -b main .
git config user.name "Vorne Bench"
git config user.email bench@example.invalid

sections=("Getting started" "Référence" "Guías" "Ökologie" "Città e luoghi" "日本語の文書" "Ελληνικά" "API"
  "Release notes" "Über uns" "Tutorials" "Design")
topics=("Overview" "Installation" "Configuration" "Événements" "Fehlerbehebung" "Índice" "Glossary" "Ссылки")
prose=$(printf 'A paragraph of documentation text with a [[link]] and `code`. %.0s' $(seq 1 12))
count=0
for s in "${!sections[@]}"; do
  section=${sections[$s]}
  for t in "${!topics[@]}"; do
    topic=${topics[$t]}
    for depth in 0 1 2; do
      folder="$section/$topic"
      for level in $(seq 1 $depth); do folder="$folder/Part $level"; done
      mkdir -p "$folder"
      for page in $(seq 1 8); do
        printf -- '---\ntitle: %s %s %s\n---\n# %s\n\n%s\n' "$section" "$topic" "$page" "$topic" "$prose" \
          >"$folder/Page $page – $topic.md"
        count=$((count + 1))
      done
    done
  done
done
find . -path ./.git -prune -o -type f -exec touch -d '2 hours ago' {} +
git add -A
git commit -q -m "documentation vault"
git status --porcelain >/dev/null

mapfile -d '' tracked < <(git ls-files -z)
for i in $(seq 0 99); do echo "An edit." >>"${tracked[$((i * 19 % ${#tracked[@]}))]}"; done
for i in $(seq 0 9); do rm -f "${tracked[$((2000 + i * 20 + 1))]}"; done
mkdir -p "Neue Seiten/Entwürfe"
for i in $(seq 1 20); do echo "# Nouveau $i" >"Neue Seiten/Entwürfe/Brouillon $i.md"; done
echo "generate-docs.sh: $(git status --porcelain --untracked-files=all | wc -l) changes in $count tracked files at $target"
