#!/usr/bin/env bash
# Runs each libFuzzer target built in BUILD_DIR for SECONDS on its seeds: the files the game ships
# (levels, language files, the catalogue, the ad settings), the record format's test streams, the example
# cross-promotion feeds and the scripts and requests of fuzz/seeds. New inputs it finds go to
# BUILD_DIR/corpus/<target>, a crash or a hang to BUILD_DIR/artifacts.
# Usage: fuzz/run.sh BUILD_DIR SECONDS TARGET...
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 seconds=$2
shift 2
mkdir -p "$build/artifacts"
status=0
for target in "$@"; do
  case "$target" in
    level_file_fuzz) seeds=(resources/Levels) dict=fuzz/dict/level.dict max_len=65536 ;;
    language_file_fuzz) seeds=(resources/Localisation) dict=fuzz/dict/xml.dict max_len=65536 ;;
    scenario_fuzz) seeds=(fuzz/seeds/scenario) dict=fuzz/dict/scenario.dict max_len=16384 ;;
    nrbf_reader_fuzz) seeds=(tests/platform/data/nrbf) dict="" max_len=4096 ;;
    # The catalogue is one file, not a folder of them: it starts the run's own corpus.
    catalogue_fuzz) seeds=() dict=fuzz/dict/xml.dict max_len=16384 ;;
    http_request_fuzz) seeds=(fuzz/seeds/http) dict=fuzz/dict/http.dict max_len=8192 ;;
    # The example feeds hold one feed of each kind; each reader starts from all three.
    crosslinks_feed_fuzz | banner_feed_fuzz | push_campaign_feed_fuzz)
      seeds=(examples/crosspromo/default) dict=fuzz/dict/crosspromo.dict max_len=16384 ;;
    # The record format's streams and the shipped settings, which is one file: copied in below.
    ad_settings_fuzz) seeds=(tests/platform/data/nrbf) dict="" max_len=4096 ;;
    *) echo "fuzz/run.sh: no seeds known for $target" >&2; exit 2 ;;
  esac
  mkdir -p "$build/corpus/$target"
  [ "$target" = catalogue_fuzz ] && cp resources/Catalogue.xml "$build/corpus/$target/"
  [ "$target" = ad_settings_fuzz ] && cp resources/adMobSerializedData.bytes "$build/corpus/$target/"
  echo "== $target: ${seconds} s"
  # The first folder takes what the run finds; the seed folders are only read.
  if ! "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
      ${dict:+-dict="$dict"} -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 \
      "$build/corpus/$target" "${seeds[@]}"; then
    echo "== $target FOUND A FAULT: see $build/artifacts/$target-*" >&2
    status=1
  fi
done
exit $status
