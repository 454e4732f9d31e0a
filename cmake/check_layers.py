#!/usr/bin/env python3
"""check_layers.py LAYERS TARGETS GRAPH: checks that the link graph runs down.

LAYERS is the declared order (cmake/layers.txt), TARGETS the list of the
tree's targets the configure step writes ("name type folder" per line) and
GRAPH the graph CMake writes with --graphviz. Prints every link that runs up
the layers, every circle of links and every target that belongs to no
layer, and exits 1 when there is any; links to libraries from outside the
tree are not checked."""
import re
import sys


def read_layers(path):
    rank = {}
    with open(path) as f:
        lines = [line.split('#', 1)[0].split() for line in f]
    for index, words in enumerate(w for w in lines if w):
        for word in words:
            rank[word] = index
    return rank


def read_targets(path):
    targets = {}
    with open(path) as f:
        for line in f:
            name, _, folder = (line.rstrip('\n').split(' ', 2) + ['', ''])[:3]
            if name:
                targets[name] = folder.split('/', 1)[0]
    return targets


def read_links(path):
    links = []
    with open(path) as f:
        for line in f:
            match = re.search(r'->.*// (\S+) -> (\S+)\s*$', line)
            if match:
                links.append(match.groups())
    return links


def find_circles(targets, links):
    """Every circle of links, each once, as a list of targets."""
    after = {name: [] for name in targets}
    for source, target in links:
        after[source].append(target)
    index, low, stack, on_stack, circles = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for following in after[node]:
            if following not in index:
                visit(following)
                low[node] = min(low[node], low[following])
            elif following in on_stack:
                low[node] = min(low[node], index[following])
        if low[node] == index[node]:
            part = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                part.append(member)
                if member == node:
                    break
            if len(part) > 1:
                circles.append(sorted(part))

    sys.setrecursionlimit(10000)
    for node in sorted(targets):
        if node not in index:
            visit(node)
    return circles


def main(layers_path, targets_path, graph_path):
    rank = read_layers(layers_path)
    targets = read_targets(targets_path)
    faults = []
    layer_of = {}
    for name, folder in sorted(targets.items()):
        layer = rank.get(name, rank.get(folder))
        if layer is None:
            faults.append(f'{name} (in {folder or "the top folder"}/) belongs to no layer of {layers_path}')
        layer_of[name] = layer
    # CMake draws a test executable as linking itself (its test discovery
    # runs it after the build); no target can link itself.
    links = [(s, t) for s, t in read_links(graph_path) if s in targets and t in targets and s != t]
    for source, target in links:
        if None not in (layer_of[source], layer_of[target]) and layer_of[target] > layer_of[source]:
            faults.append(f'{source} links {target}, a layer above it')
    for circle in find_circles(targets, links):
        faults.append('these link each other round a circle: ' + ', '.join(circle))
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f'{len(targets)} targets, {len(links)} links, every one down the layers')
    return 0


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
