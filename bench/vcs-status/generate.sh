#!/usr/bin/env bash
# Makes the benchmark repository: 10,000 committed Markdown files in 100 folders of 100, then 100
# changes in the work tree (80 edited, 10 deleted, 10 new). Usage: generate.sh <folder> (created; must not exist).
set -euo pipefail
target=${1:?usage: generate.sh <folder>}
if [ -e "$target" ]; then
  echo "generate.sh: $target already exists" >&2
  exit 1
fi
mkdir -p "$target"
cd "$target"
git init -q -b main .
git config user.name "Vorne Bench"
git config user.email bench@example.invalid

prose=$(printf 'Line of prose. %.0s' $(seq 1 20))
for folder in $(seq -w 0 99); do
  mkdir -p "notes/$folder"
  for note in $(seq -w 0 99); do
    printf '# Note %s-%s\n\nThe harbour lights of chapter %s, scene %s.\n%s\n' \
      "$folder" "$note" "$folder" "$note" "$prose" \
      >"notes/$folder/note-$note.md"
  done
done
# Older than the index about to be written, so no entry is "racily clean" for either tool.
find notes -type f -exec touch -d '2 hours ago' {} +
git add -A
git commit -q -m "10,000 notes"
git status --porcelain >/dev/null  # lets git refresh and save its index once

for folder in $(seq -w 0 79); do
  echo "An edit." >>"notes/$folder/note-07.md"
done
for folder in $(seq -w 80 89); do
  rm "notes/$folder/note-07.md"
done
for folder in $(seq -w 90 99); do
  echo "# New" >"notes/$folder/new-note.md"
done
echo "generate.sh: $(git status --porcelain | wc -l) changes in $(git ls-files | wc -l) tracked files at $target"
