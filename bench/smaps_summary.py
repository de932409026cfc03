#!/usr/bin/env python3
"""Where a process's resident memory lies, from /proc/PID/smaps, in MB:
heap (the main malloc arena), arenas (the 64 MB heaps of malloc's thread arenas),
anon (other anonymous mappings: large allocations, driver buffers), file (mapped
libraries and files), stack, other.
Usage: smaps_summary.py PID [--header]"""
import sys

ARENA_ALIGN = 64 << 20  # malloc's thread arenas live in heaps of 64 MB, so aligned


def summary(pid):
    kinds = dict.fromkeys(['heap', 'arenas', 'anon', 'file', 'stack', 'other'], 0)
    kind = 'other'
    with open(f'/proc/{pid}/smaps') as f:
        for line in f:
            first = line.split(None, 1)[0]
            if '-' in first and not first.endswith(':'):
                fields = line.split()
                start, end = (int(x, 16) for x in fields[0].split('-'))
                name = fields[5] if len(fields) > 5 else ''
                if name == '[heap]':
                    kind = 'heap'
                elif name.startswith('[stack'):
                    kind = 'stack'
                elif name.startswith('/'):
                    kind = 'file'
                elif name == '':
                    aligned = start % ARENA_ALIGN == 0 and end - start <= ARENA_ALIGN
                    kind = 'arenas' if aligned else 'anon'
                else:
                    kind = 'other'
            elif first == 'Rss:':
                kinds[kind] += int(line.split()[1])
    return {k: v // 1024 for k, v in kinds.items()}


if __name__ == '__main__':
    s = summary(sys.argv[1])
    if '--header' in sys.argv:
        print(' '.join(f'{k}_MB' for k in s))
    print(' '.join(str(v) for v in s.values()))
