# Set-up, build, test and install for the Quorvane Lottery Analyzer.
# `make run` and `make test` install whatever Debian packages are missing first.

BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES := cmake make g++ pkg-config qt6-base-dev libgl-dev libgtest-dev googletest \
            fonts-dejavu-core desktop-file-utils
BINARY := $(BUILD_DIR)/quorvane-lottery-analyzer

# Where `make install` puts the program and `make uninstall` takes it away again; DESTDIR, when
# set, is put in front for staged installs.
PREFIX ?= /usr/local
# What the install rules of CMakeLists.txt put under the prefix.
INSTALLED_FILES := bin/quorvane-lottery-analyzer \
                   share/applications/quorvane-lottery-analyzer.desktop \
                   share/icons/hicolor/32x32/apps/quorvane-lottery-analyzer.png

.PHONY: all deps configure build run test screenshots install uninstall format clean

all: build

# Installs only the packages that are not there yet; through sudo when not root.
deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing missing packages:$$missing"; \
	  if [ "$$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi; \
	  $$sudo apt-get update && \
	  $$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Without a display the program cannot open a window: run the screenshot tour instead.
run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): writing the screenshot tour to $(BUILD_DIR)/screenshots instead."; \
	  rm -rf $(BUILD_DIR)/screenshots; \
	  $(BINARY) --screenshots $(BUILD_DIR)/screenshots && ls -1 $(BUILD_DIR)/screenshots/*.png; \
	else \
	  $(BINARY); \
	fi

screenshots: build
	@rm -rf $(BUILD_DIR)/screenshots
	@QT_QPA_PLATFORM=offscreen $(BINARY) --screenshots $(BUILD_DIR)/screenshots && ls -1 $(BUILD_DIR)/screenshots/*.png

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# A configured tree is only brought up to date, so that `sudo make install` after `make` does
# not configure it again as root.
install:
	@if [ -f $(BUILD_DIR)/CMakeCache.txt ]; then \
	  cmake --build $(BUILD_DIR) -j $(JOBS); \
	else \
	  $(MAKE) build; \
	fi
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

uninstall:
	@for file in $(INSTALLED_FILES); do \
	  if [ -e "$(DESTDIR)$(PREFIX)/$$file" ]; then \
	    echo "-- Removing: $(DESTDIR)$(PREFIX)/$$file"; \
	    rm -f "$(DESTDIR)$(PREFIX)/$$file"; \
	  fi; \
	done

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf $(BUILD_DIR)
